// The main window: start-up, menus and their states, timers, the commands it
// handles itself, the settings read at set-up and written at exit.
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>

#include "gui_test_class.h"
#include "platform/host.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/file_editor.h"
#include "gui_fixture.h"
#include "ui/platform/commands.h"
#include "ui/shell/menu.h"
#include "ui/shell/server_commands.h"
#include "ui/status/status_commands.h"

namespace orvex::test {

class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void startUpShowsTheAboutBoxOnce() {
    Gui gui;
    MainWindow& w = gui.start();
    QVERIFY(gui.started);
    QCOMPARE(gui.services.dialogs, QStringList{QStringLiteral("Acerca de ....")});
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvex"));
    QVERIFY(gui.services.boxes.empty());
    w.onCommand(cmd::kAbout);
    QCOMPARE(gui.services.dialogs.size(), 2);
  }

  // The box at start sits in the middle of the frame as shown: the screen's
  // work area when the frame is maximised, the frame's rectangle otherwise.
  void theAboutBoxIsCentredOnTheShownFrame() {
    struct Row {
      const char* name;
      const char* settings;
    } rows[] = {
        {"maximised", nullptr},
        {"normal", "[VentanaPrincipal]\r\nPosicionX=40\r\nPosicionY=30\r\nAncho=500\r\n"
                   "Alto=400\r\nMaximizada=0\r\n"},
    };
    for (const Row& row : rows) {
      Gui gui(row.settings);
      QPoint centre;
      gui.services.dialogScripts.push_back([&centre](QDialog& about) {
        centre = about.frameGeometry().center();
        return int(QDialog::Accepted);
      });
      MainWindow& w = gui.start();
      const QRect frame = row.settings ? w.frameGeometry() : w.screen()->availableGeometry();
      QVERIFY2((centre - frame.center()).manhattanLength() <= 2,
               qPrintable(QStringLiteral("%1: %2,%3 vs %4,%5")
                              .arg(QString::fromUtf8(row.name))
                              .arg(centre.x())
                              .arg(centre.y())
                              .arg(frame.center().x())
                              .arg(frame.center().y())));
    }
  }

  // Ctrl+C in the terminal or the session ending while the about box is up: the
  // settings are written and the program ends instead of running on unseen.
  void closingWhileTheAboutBoxIsShownEndsTheProgram() {
    Gui gui;
    gui.services.dialogScripts.push_back([&gui](QDialog&) {
      gui.window->close();
      return int(QDialog::Accepted);
    });
    MainWindow& w = gui.start();
    QVERIFY(!gui.started);
    QVERIFY(w.hasShutDown());
    QVERIFY(!w.isVisible());
    QVERIFY(!w.timeBaseTimer().isActive());
    QVERIFY(!w.engineTimer().isActive());
    QCOMPARE(ReadSettings(gui.savedProfile()).width, 1100);
  }

  // Off and On again: the file dialog opens where the last program lies, not
  // where the program was started.
  void theProgramChoiceStartsInTheProgramsFolder() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.switchOn();
    w.onCommand(cmd::kSimulationOff);
    gui.services.paths.push_back(QString());  // cancelled
    w.onCommand(cmd::kSimulationOn);
    QCOMPARE(gui.services.fileRequests.size(), size_t{2});
    QCOMPARE(QDir(gui.services.fileRequests[1].start), QFileInfo(gui.programPath).absoluteDir());
  }

  void menuBarHasThePopupsInOrder() {
    Gui gui;
    MainWindow& w = gui.start();
    QStringList titles;
    for (QAction* a : w.menuBar()->actions()) titles << a->text();
    QCOMPARE(titles, (QStringList{"&Archivo", "&Edición", "&Configuración", "&Simulación",
                                  "&Módulos", "A&utómata", "&Ventana", "A&yuda"}));
    // Every command sits in its popup, and carries its number.
    const std::span<const MenuPopup> popups = MainMenu();
    for (size_t i = 0; i < popups.size(); ++i) {
      QMenu* menu = w.menuBar()->actions()[static_cast<qsizetype>(i)]->menu();
      for (const MenuCommand& c : popups[i].commands) {
        if (c.number == 0) continue;
        QAction* a = gui.action(c.number);
        QVERIFY2(a && menu->actions().contains(a), c.text);
        QCOMPARE(a->data().toInt(), c.number);
      }
    }
    QCOMPARE(gui.action(cmd::kUndo)->text(), QStringLiteral("&Deshacer\tAlt+BkSp"));
    QCOMPARE(gui.action(cmd::kCascade)->shortcut(), QKeySequence(QStringLiteral("Shift+F5")));
    QCOMPARE(gui.action(cmd::kTile)->shortcut(), QKeySequence(QStringLiteral("Shift+F4")));
    QCOMPARE(gui.action(cmd::kServer)->text(), QStringLiteral("Servidor DDE"));
  }

  // Alt and a letter reaches one item: no popup, nor the menu bar, has two
  // items with the same mnemonic (letter case ignored).
  void noMenuHasTwoItemsWithOneMnemonic() {
    Gui gui;
    MainWindow& w = gui.start();
    const auto mnemonic = [](const QString& text) -> QChar {
      const QString shown = text.section(QLatin1Char('\t'), 0, 0);
      for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] != QLatin1Char('&')) continue;
        if (shown[i + 1] != QLatin1Char('&')) return shown[i + 1].toLower();
        ++i;  // "&&" is an ampersand
      }
      return {};
    };
    const auto check = [&](const QString& menu, const QList<QAction*>& actions) {
      QHash<QChar, QString> seen;
      for (QAction* a : actions) {
        const QChar key = mnemonic(a->text());
        if (key.isNull()) continue;
        QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("%1: %2 and %3")
                                                     .arg(menu, seen.value(key), a->text())));
        seen.insert(key, a->text());
      }
    };
    check(QStringLiteral("menu bar"), w.menuBar()->actions());
    for (QAction* popup : w.menuBar()->actions()) check(popup->text(), popup->menu()->actions());
  }

  void commandStatesAtStartAndWithTheSimulation() {
    Gui gui;
    gui.start();
    for (int n = cmd::kCut; n <= cmd::kFindNext; ++n)
      QVERIFY2(!gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    for (int n = cmd::kSave; n <= cmd::kClose; ++n) {
      if (gui.action(n)) QVERIFY2(!gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    }
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());
    QVERIFY(!gui.action(cmd::kSimulationOff)->isEnabled());
    QVERIFY(!gui.action(cmd::kStepByStep)->isEnabled());
    // The controller's menus are answered from set-up on, controller or not.
    for (int n : {cmd::kSend, cmd::kReceive, cmd::kAgRun, cmd::kAgCompress})
      QVERIFY2(gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    QVERIFY(gui.action(cmd::kDigitalModule)->isEnabled());
    QVERIFY(gui.action(cmd::kAnalogModule)->isEnabled());
    // The editors' frame-level commands need no open window.
    for (int n : {cmd::kNew, cmd::kOpen, cmd::kPrint})
      QVERIFY2(gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    QVERIFY(gui.action(cmd::kExit)->isEnabled());

    gui.switchOn();
    QVERIFY(!gui.action(cmd::kSimulationOn)->isEnabled());
    QVERIFY(gui.action(cmd::kSimulationOff)->isEnabled());

    gui.action(cmd::kSimulationOff)->trigger();
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());
    QVERIFY(!gui.action(cmd::kSimulationOff)->isEnabled());
    QVERIFY(!gui.memory().rackOpen);
  }

  // The active child is asked first, then the frame-level targets, then the
  // main window; the menu states come from the same order.
  void commandsGoToTheActiveChildFirst() {
    struct Recorder : CommandTarget {
      Recorder(std::vector<QString>& log, QString name, int number)
          : log(log), name(std::move(name)), number(number) {}
      bool handleCommand(int n) override {
        if (n != number) return false;
        log.push_back(name);
        return true;
      }
      std::optional<CommandState> commandState(int n) const override {
        if (n != number) return std::nullopt;
        return CommandState{true, name == QStringLiteral("child")};
      }
      std::vector<QString>& log;
      QString name;
      int number;
    };
    struct Child : QMdiSubWindow, Recorder {
      using Recorder::Recorder;
      bool isEditor() const override { return true; }
    };
    Gui gui;
    gui.start();
    gui.action(cmd::kFonts)->setCheckable(true);
    std::vector<QString> log;
    gui.window->addCommandTarget(std::make_unique<Recorder>(log, QStringLiteral("frame"), cmd::kFonts));
    QVERIFY(gui.action(cmd::kFonts)->isEnabled());
    QVERIFY(!gui.action(cmd::kFonts)->isChecked());
    gui.action(cmd::kFonts)->trigger();
    QCOMPARE(log, std::vector<QString>{QStringLiteral("frame")});

    auto* child = new Child(log, QStringLiteral("child"), cmd::kFonts);
    child->setWidget(new QWidget);
    gui.window->mdiArea()->addSubWindow(child);
    child->show();
    gui.window->mdiArea()->setActiveSubWindow(child);
    QVERIFY2(gui.action(cmd::kFonts)->isChecked(), "the child's state wins");
    QVERIFY2(gui.action(cmd::kCut)->isEnabled(), "an open editor enables the editor commands");
    gui.action(cmd::kFonts)->trigger();
    QCOMPARE(log.back(), QStringLiteral("child"));
    QCOMPARE(log.size(), size_t{2});
  }

  // The timers tick every 50 ms while a tick has work, and rest while the
  // simulation is off and no status window, timing diagram or item server is
  // refreshed at every tick.
  void timersRunEvery50msWhileTheTicksAreNeeded() {
    Gui gui("[Varios]\r\nServidor=2\r\n");
    gui.keepTimers = true;
    MainWindow& w = gui.start();
    const auto ticking = [&w] {
      if (w.timeBaseTimer().isActive() != w.engineTimer().isActive()) return QStringLiteral("one timer only");
      return w.engineTimer().isActive() ? QStringLiteral("ticking") : QStringLiteral("resting");
    };
    const auto closeChild = [&w](const char* className) {
      for (QMdiSubWindow* child : w.mdiArea()->subWindowList())
        if (child->inherits(className)) child->close();
      QCoreApplication::processEvents();
    };
    QCOMPARE(ticking(), QStringLiteral("resting"));
    gui.switchOn();
    QCOMPARE(ticking(), QStringLiteral("ticking"));
    for (QTimer* t : {&w.timeBaseTimer(), &w.engineTimer()}) {
      QCOMPARE(t->interval(), 50);
      QCOMPARE(t->timerType(), Qt::PreciseTimer);
    }
    w.onCommand(cmd::kSimulationOff);
    QCOMPARE(ticking(), QStringLiteral("resting"));

    // Each of these shows or publishes what forcing and pokes change with the
    // simulation off: the ticks start with it and stop when it goes.
    w.onCommand(cmd::kStatus);
    QCOMPARE(ticking(), QStringLiteral("ticking"));
    closeChild("orvex::PcStatusWindow");
    QCOMPARE(ticking(), QStringLiteral("resting"));
    w.onCommand(cmd::kTraceDiagram);
    QCOMPARE(ticking(), QStringLiteral("ticking"));
    closeChild("orvex::TraceWindow");
    QCOMPARE(ticking(), QStringLiteral("resting"));
    gui.action(cmd::kServer)->trigger();
    QVERIFY(w.serverCommands()->publishing());
    QCOMPARE(ticking(), QStringLiteral("ticking"));
    gui.action(cmd::kServer)->trigger();
    QCOMPARE(ticking(), QStringLiteral("resting"));
  }

  // In STOP a started timer runs down: the time base ticks until it has.
  void aTimerRunsDownInStopWithNothingElseOpen() {
    Gui gui;
    gui.keepTimers = true;
    MainWindow& w = gui.start();
    gui.switchOn();
    gui.memory().errorStop = true;  // the RUN/STOP switch to STOP
    gui.tick();
    QVERIFY(!gui.memory().simulationRunning);
    // One timer, counting.
    gui.memory().timerList.Clear();
    TimerRecord timer;
    timer.number = 3;
    timer.kind = TimerKind::OnDelay;
    timer.running = 1;
    timer.value = 20;
    timer.timeBase = 0;
    timer.ticksLeft = 2;
    gui.memory().timerList.Store(timer);
    gui.tick();
    QVERIFY(w.timeBaseTimer().isActive());
    gui.memory().timerList.Find(3)->running = 0;
    gui.tick();
    QVERIFY(!w.timeBaseTimer().isActive());
    QVERIFY(!w.engineTimer().isActive());
  }

  void anErrorReportStopsTheSimulationWhileItIsShown() {
    Gui gui;
    QFile program(gui.dir.filePath(QStringLiteral("motor/FALLO.O01")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("L KB 255\r\nT AB 1\r\nL MB 300\r\n");
    program.close();
    gui.start();
    gui.services.paths.push_back(program.fileName());
    gui.window->onCommand(cmd::kSimulationOn);
    bool runningWhileShown = true;
    int outputWhileShown = -1;
    gui.services.whileShown = [&] {
      // The engine timer's own handler is still running: only the relay ticks
      // can carry out the stop.
      (void)QTest::qWaitFor([&] { return gui.memory().simulationRunning == 0; }, 5000);
      runningWhileShown = gui.memory().simulationRunning != 0;
      outputWhileShown = gui.memory().outputImage[1];
    };
    gui.window->onEngineTick();
    QCOMPARE(gui.services.boxes.size(), size_t(1));
    QVERIFY(gui.services.boxes.back().caption.startsWith(QStringLiteral("Error 4 ")));
    QCOMPARE(gui.services.boxes.back().style, mb::kOk | mb::kFixedFirstLine);
    QVERIFY(!runningWhileShown);
    QCOMPARE(outputWhileShown, 0);
  }

  void aTimerThatCannotStartAsksRetryOrCancel() {
    Gui gui;
    int failures = 2;
    gui.options.startTimer = [&failures](QTimer& t) {
      if (failures-- > 0) return false;
      t.start();
      return true;
    };
    gui.services.answers = {mb::kIdRetry, mb::kIdRetry};
    gui.start();
    QVERIFY(gui.started);
    QCOMPARE(gui.services.boxes.size(), size_t{2});
    for (const auto& box : gui.services.boxes) {
      QCOMPARE(box.text, QStringLiteral("No se puede crear el temporizador"));
      QCOMPARE(box.caption, QStringLiteral("Lumet"));
      QCOMPARE(box.style & mb::kButtonMask, mb::kRetryCancel);
    }

    Gui second;
    int calls = 0;
    second.options.startTimer = [&calls](QTimer& t) {
      if (++calls == 1) {
        t.start();
        return true;
      }
      return false;  // timer 2 never starts
    };
    second.services.answers = {mb::kIdCancel};
    second.start();
    QVERIFY(!second.started);
    QCOMPARE(second.services.boxes.size(), size_t{1});
    QCOMPARE(second.services.boxes[0].caption, QStringLiteral("ZIZIZEZU"));
    QVERIFY(second.services.dialogs.isEmpty());  // no about box: the program ends
    QVERIFY(!second.window->timeBaseTimer().isActive());
    // Nothing was read, so closing writes nothing over the user's settings.
    const std::string before = second.savedProfile().Text();
    second.window->close();
    QCOMPARE(second.savedProfile().Text(), before);
    QCOMPARE(ReadSettings(second.savedProfile()).width, 1100);
  }

  void autoSyntaxWarnsOnlyWhileTheRackIsOpen() {
    Gui gui;
    gui.start();
    gui.action(cmd::kAutoSyntax)->trigger();
    QVERIFY(gui.action(cmd::kAutoSyntax)->isChecked());
    QVERIFY(gui.simulation().Parsing().autoSyntax);
    QVERIFY(gui.services.boxes.empty());

    gui.switchOn();
    gui.services.boxes.clear();
    gui.action(cmd::kAutoSyntax)->trigger();
    QVERIFY(!gui.action(cmd::kAutoSyntax)->isChecked());
    QVERIFY(!gui.simulation().Parsing().autoSyntax);
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QCOMPARE(gui.services.boxes[0].text,
             QStringLiteral("Poner el autómata en OFF para\r\nque los cambios tengan efecto."));
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("¡ A V I S O !"));
    QCOMPARE(gui.services.boxes[0].style, mb::kOk | mb::kIconInformation);

    gui.action(cmd::kAutoMinimize)->trigger();
    QVERIFY(gui.action(cmd::kAutoMinimize)->isChecked());
    QVERIFY(gui.simulation().AutoMinimize());
  }

  void closeSwitchesOffAndLeavesNoChildWindows() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.switchOn();
    gui.memory().dataBlockList.Create(5, 10);
    QVERIFY(gui.memory().simulationRunning);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    w.onCommand(cmd::kClose);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    QVERIFY(!gui.memory().simulationRunning);
    QVERIFY(!gui.memory().rackOpen);
    QVERIFY(gui.memory().dataBlockList.Blocks().empty());
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());
  }

  // Cancel in any editor's save question stops "&Cerrar" and the exit before
  // anything is touched: the simulation runs on, the data blocks and every
  // window stay, and both texts keep their changes. Answered without Cancel,
  // everything closes.
  void cancelInASaveQuestionKeepsEverything() {
    for (const int command : {cmd::kClose, cmd::kExit}) {
      Gui gui;
      MainWindow& w = gui.start();
      gui.switchOn();
      gui.memory().dataBlockList.Create(5, 10);
      w.onCommand(cmd::kStatus);
      QList<FileEditor*> editors;
      for (const char* name : {"MOTOR.O01", "MOTOR.P01"}) {
        editors.append(w.editorCommands().openEditor(QString::fromLatin1(name), false));
        editors.back()->edit()->insertPlainText(QStringLiteral("NOP 0\n"));
      }
      const qsizetype children = w.mdiArea()->subWindowList().size();
      gui.services.answers = {mb::kIdNo, mb::kIdCancel};
      w.onCommand(command);
      QCOMPARE(gui.services.boxes.size(), size_t{2});
      QVERIFY(gui.memory().simulationRunning);
      QVERIFY(gui.memory().rackOpen);
      QVERIFY(gui.window->statusCommands().pcStatusOpen());
      QCOMPARE(gui.memory().dataBlockList.Blocks().size(), size_t{1});
      QCOMPARE(w.mdiArea()->subWindowList().size(), children);
      for (FileEditor* editor : editors) QVERIFY(editor->isModified());
      QVERIFY(!w.hasShutDown());

      gui.services.answers = {mb::kIdNo, mb::kIdNo};
      w.onCommand(command);
      QCOMPARE(gui.services.boxes.size(), size_t{4});
      QVERIFY(!gui.memory().simulationRunning);
      QVERIFY(gui.memory().dataBlockList.Blocks().empty());
      QVERIFY(w.mdiArea()->subWindowList().isEmpty());
      QCOMPARE(w.hasShutDown(), command == cmd::kExit);
    }
  }

  // A first status window leaves the rack's RUN/STOP switch and its input
  // switches in view: beside the rack when there is room, else in the far
  // corner; opened before the rack, it moves there when the rack opens. A place
  // from the settings, or one the user chose, is kept.
  void theFirstStatusWindowLeavesTheRackInView() {
    const char* const roomy =
        "[VentanaPrincipal]\r\nPosicionX=0\r\nPosicionY=0\r\nAncho=1100\r\nAlto=800\r\n"
        "Maximizada=0\r\n";
    const char* const small =
        "[VentanaPrincipal]\r\nPosicionX=0\r\nPosicionY=0\r\nAncho=640\r\nAlto=480\r\n"
        "Maximizada=0\r\n";
    const char* const stored =
        "[VentanaPrincipal]\r\nMaximizada=0\r\nAncho=1100\r\nAlto=800\r\n"
        "[VentanaStatusPC]\r\nStatusPCX=5\r\nStatusPCY=6\r\nStatusPCW=330\r\nStatusPCH=250\r\n";
    struct Row {
      const char* name;
      const char* settings;
      bool statusFirst;  // opened before the simulation is switched on
      bool beside;
    } rows[] = {
        {"first start", roomy, false, true},
        {"opened before On", roomy, true, true},
        {"small frame", small, false, false},
        {"small frame, opened before On", small, true, false},
    };
    for (const Row& row : rows) {
      const QString name = QString::fromUtf8(row.name);
      Gui gui(row.settings);
      MainWindow& w = gui.start();
      if (row.statusFirst) w.onCommand(cmd::kStatus);
      gui.switchOn();
      if (!row.statusFirst) w.onCommand(cmd::kStatus);
      QMdiSubWindow* status = w.statusCommands().pcWindow();
      QVERIFY2(status, qPrintable(name));
      const QRect rack = w.rackWindow()->geometry();
      const QRect place = status->geometry();
      QVERIFY2(QRect(QPoint(), w.mdiArea()->viewport()->size()).contains(place), qPrintable(name));
      for (const QPoint at : {kRunStopSwitch, kIoSwitch, kStartSwitch, kStopSwitch}) {
        const QPoint shown =
            gui.rack()->viewport()->mapTo(w.mdiArea()->viewport(), gui.rack()->origin() + at);
        QVERIFY2(!place.contains(shown), qPrintable(name));
      }
      if (row.beside) QCOMPARE(place.topLeft(), QPoint(rack.right() + 1, rack.top()));
    }

    // The place the user gives it is kept through Off and On.
    Gui moved(roomy);
    MainWindow& w = moved.start();
    moved.switchOn();
    w.onCommand(cmd::kStatus);
    w.statusCommands().pcWindow()->move(30, 400);
    w.onCommand(cmd::kSimulationOff);
    moved.switchOn();
    QCOMPARE(w.statusCommands().pcWindow()->pos(), QPoint(30, 400));

    Gui kept(stored);
    kept.start();
    kept.switchOn();
    kept.window->onCommand(cmd::kStatus);
    QCOMPARE(kept.window->statusCommands().pcWindow()->geometry(), QRect(5, 6, 330, 250));
  }

  // The Ventana menu arranges any child windows, editors or not, and lists
  // them: the active one checked, the one chosen brought to the front. A new
  // editor opens inside the MDI area beside the windows already there.
  void theWindowMenuArrangesAndListsTheChildren() {
    Gui gui;
    MainWindow& w = gui.start();
    QMdiArea* mdi = w.mdiArea();
    const QRect area(QPoint(), mdi->viewport()->size());
    const int arrangers[] = {cmd::kCascade, cmd::kTile, cmd::kArrangeIcons};
    for (int n : arrangers) QVERIFY2(!gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    gui.switchOn();
    w.onCommand(cmd::kStatus);
    for (int n : arrangers) QVERIFY2(gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    FileEditor* editor = w.editorCommands().openEditor(QStringLiteral("MOTOR.O01"), false);
    auto* editorWindow = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    QVERIFY2(area.contains(editorWindow->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(editorWindow->x())
                            .arg(editorWindow->y())
                            .arg(editorWindow->width())
                            .arg(editorWindow->height())));
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    QCOMPARE(windows.size(), 3);

    w.onCommand(cmd::kTile);
    for (QMdiSubWindow* a : windows) {
      QVERIFY(area.contains(a->geometry()));
      for (QMdiSubWindow* b : windows) QVERIFY(a == b || !a->geometry().intersects(b->geometry()));
    }
    gui.action(cmd::kCascade)->trigger();
    QList<QPoint> corners;
    for (QMdiSubWindow* window : windows) corners.append(window->pos());
    std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    for (qsizetype i = 1; i < corners.size(); ++i)
      QVERIFY(corners[i].x() > corners[i - 1].x() && corners[i].y() > corners[i - 1].y());

    // The icons go back into a row along the bottom, wherever they were moved.
    for (QMdiSubWindow* window : windows) window->showMinimized();
    windows[0]->move(200, 50);
    w.onCommand(cmd::kArrangeIcons);
    for (QMdiSubWindow* a : windows) {
      QCOMPARE(a->geometry().bottom(), area.bottom());
      for (QMdiSubWindow* b : windows) QVERIFY(a == b || !a->geometry().intersects(b->geometry()));
    }
    for (QMdiSubWindow* window : windows) window->showNormal();

    // The list below the commands, rebuilt as the popup opens.
    QMenu* menu = w.menuBar()->actions().at(kWindowMenuIndex)->menu();
    mdi->setActiveSubWindow(windows[2]);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList items;
    QAction* first = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || a->data().toInt() != 0) continue;
      items << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
      if (!first) first = a;
    }
    QCOMPARE(items, (QStringList{QStringLiteral("&1 ") + windows[0]->windowTitle(),
                                 QStringLiteral("&2 ") + windows[1]->windowTitle(),
                                 QStringLiteral("&3 ") + windows[2]->windowTitle() + QStringLiteral(" *")}));
    first->trigger();
    QCOMPARE(mdi->activeSubWindow(), windows[0]);
    // Opened again, the list is not doubled.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    qsizetype listed = 0;
    for (QAction* a : menu->actions()) listed += !a->isSeparator() && a->data().toInt() == 0;
    QCOMPARE(listed, 3);
  }

  void fontsCommandKeepsTheChosenFont() {
    Gui gui;
    MainWindow& w = gui.start();
    QCOMPARE(w.editorFont().family(), QStringLiteral("SYSTEM"));
    QCOMPARE(w.editorFont().pixelSize(), 13);
    QVERIFY(w.editorFont().bold());
    QSignalSpy changed(&w, &MainWindow::editorFontChanged);
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPixelSize(17);
    chosen.setItalic(true);
    gui.services.fonts.push_back(chosen);
    w.onCommand(cmd::kFonts);
    QCOMPARE(changed.size(), 1);
    const FontDescription d = w.settings().editorFont;
    QCOMPARE(QString::fromStdString(d.face), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(d.height, 17);
    QVERIFY(!d.bold);
    QVERIFY(d.italic);
    // A cancelled dialog changes nothing.
    w.onCommand(cmd::kFonts);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(gui.services.fontRequests, 2);
  }

  void withoutSettingsFileTheDefaultsHold() {
    Gui gui(nullptr);
    MainWindow& w = gui.start();
    QVERIFY(w.isMaximized());
    QCOMPARE(w.settings().width, 640);
    QCOMPARE(w.settings().height, 480);
    QCOMPARE(w.settings().serverKind, uint8_t{1});
    QCOMPARE(w.statusFont().family(), QStringLiteral("SYSTEM"));
  }

  void settingsAreReadAtSetUpAndWrittenAtExit() {
    Gui gui(
        "; kept\r\n[VentanaPrincipal]\r\nPosicionX=40\r\nPosicionY=30\r\nAncho=900\r\n"
        "Alto=650\r\nMaximizada=0\r\nSintaxisON=1\r\n[VentanaEjecucion]\r\nVentPCX=5\r\n"
        "VentPCY=6\r\nVentPCW=700\r\nVentPCH=500\r\n[ConfiguracionStatus]\r\nFilasStatusPC=3\r\n"
        "[Varios]\r\nSalvarDB=7\r\nServidor=2\r\n[Fuentes]\r\nNombreFuenteEditor=DejaVu Sans\r\n"
        "TamanoFuenteEditor=15\r\nNegritaFuenteEditor=0\r\n");
    MainWindow& w = gui.start();
    // The position is the frame's, the size the window's inside its frame.
    QCOMPARE(QRect(w.pos(), w.size()), QRect(40, 30, 900, 650));
    QVERIFY(!w.isMaximized());
    QVERIFY(gui.action(cmd::kAutoSyntax)->isChecked());
    QVERIFY(gui.simulation().Parsing().autoSyntax);
    QCOMPARE(gui.action(cmd::kServer)->text(), QStringLiteral("Servidor MME"));
    QCOMPARE(w.editorFont().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(w.editorFont().pixelSize(), 15);
    QVERIFY(!w.editorFont().bold());

    gui.switchOn();
    QCOMPARE(w.rackWindow()->geometry(), QRect(5, 6, 700, 500));
    w.rackWindow()->setGeometry(15, 25, 640, 420);
    gui.action(cmd::kAutoMinimize)->trigger();
    QVERIFY(!gui.action(cmd::kLoadDataBlocks)->isChecked());
    gui.action(cmd::kLoadDataBlocks)->trigger();
    QVERIFY(gui.simulation().LoadDataBlocks());
    w.move(50, 60);
    w.resize(800, 600);
    QVERIFY(w.close());

    const Settings saved = ReadSettings(gui.savedProfile());
    QCOMPARE(saved.posX, 50);
    QCOMPARE(saved.posY, 60);
    QCOMPARE(saved.width, 800);
    QCOMPARE(saved.height, 600);
    QCOMPARE(saved.maximized, 0);
    QVERIFY(saved.autoSyntax);
    QVERIFY(saved.autoMinimize);
    QVERIFY(saved.loadDataBlocks);
    QCOMPARE(saved.rack, (WindowPlace{15, 25, 640, 420}));
    QCOMPARE(saved.pcRows, 3);
    QCOMPARE(saved.saveDb, 7);
    QCOMPARE(saved.serverKind, uint8_t{2});
    QCOMPARE(QString::fromStdString(saved.editorFont.face), QStringLiteral("DejaVu Sans"));
    QCOMPARE(saved.editorFont.height, 15);
    QVERIFY(!saved.editorFont.bold);
    QVERIFY(gui.savedProfile().Text().starts_with("; kept"));
    QVERIFY(gui.services.boxes.empty());

    // The next start reads back what the last one wrote.
    Gui next(nullptr);
    next.options = gui.options;
    MainWindow& again = next.start();
    QCOMPARE(QRect(again.pos(), again.size()), QRect(50, 60, 800, 600));
    QVERIFY(next.action(cmd::kAutoMinimize)->isChecked());
    QVERIFY(next.action(cmd::kLoadDataBlocks)->isChecked());
    QVERIFY(next.simulation().LoadDataBlocks());
  }

  void closingMaximisedOrMinimisedWritesMaximised() {
    for (const bool minimise : {true, false}) {
      Gui gui(
          "[VentanaPrincipal]\r\nPosicionX=40\r\nPosicionY=30\r\nAncho=700\r\nAlto=500\r\n"
          "Maximizada=0\r\n");
      MainWindow& w = gui.start();
      if (minimise)
        w.showMinimized();
      else
        w.showMaximized();
      QVERIFY(w.close());
      const Settings saved = ReadSettings(gui.savedProfile());
      QCOMPARE(saved.maximized, 1);
      // The place the window comes back to when it is restored.
      QCOMPARE(QRect(saved.posX, saved.posY, saved.width, saved.height), QRect(40, 30, 700, 500));
    }
  }

  void aFailedSettingsWriteIsReported() {
    Gui gui;
    gui.start();
    // The settings file's folder is a file now: the write must fail.
    QFile blocker(gui.dir.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Gui failing;
    failing.options.settingsPath =
        QFile::encodeName(gui.dir.filePath(QStringLiteral("blocked/LUMET.INI"))).toStdString();
    MainWindow& w = failing.start();
    // The default rack beside the settings cannot be made either, and says so.
    QCOMPARE(failing.services.boxes.size(), size_t{1});
    QVERIFY(failing.services.boxes[0].text.contains(QStringLiteral("ZIZIZEZU.CFG")));
    QVERIFY(w.close());
    QCOMPARE(failing.services.boxes.size(), size_t{2});
    QCOMPARE(failing.services.boxes[1].caption, QStringLiteral("ERROR"));
    QCOMPARE(failing.services.boxes[1].style, mb::kOk | mb::kIconStop);
    QVERIFY(failing.services.boxes[1].text.contains(QStringLiteral("LUMET.INI")));
  }

  // A first start puts the default rack beside the settings; a new program in a
  // folder of its own, without any .CFG, then gets its modules.
  void aNewProgramInItsOwnFolderGetsTheDefaultRack() {
    Gui gui;
    gui.start();
    QFile made(gui.dir.filePath(QStringLiteral("ZIZIZEZU.CFG")));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll().toStdString(), DefaultRackBytes());
    QDir().mkpath(gui.dir.filePath(QStringLiteral("nuevo")));
    QFile program(gui.dir.filePath(QStringLiteral("nuevo/NUEVO.O01")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("U E 0.0\r\n= A 1.0\r\nBE\r\n");
    program.close();
    gui.programPath = program.fileName();
    gui.switchOn();
    const SlotTable& slots = gui.simulation().Slots();
    QCOMPARE(slots.entries[0].kind, int16_t{kDigitalInTrainer});
    QCOMPARE(slots.entries[1].kind, int16_t{kDigitalOutTrainer});
    QVERIFY(gui.services.boxes.empty());
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1], uint8_t{1});
  }
};

ORVEX_GUI_TEST(MainWindowTest);

}  // namespace orvex::test

#include "main_window_test.moc"
