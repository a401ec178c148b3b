// The main window: start-up, menus and their states, timers, the commands it
// handles itself, the settings read at set-up and written at exit.
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>

#include "gui_test_class.h"
#include "platform/host.h"
#include "gui_fixture.h"
#include "platform/ui/commands.h"
#include "shell/ui/menu.h"

namespace orvex::test {

class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The recorder gets one title per dialog, so the exact list after start() rules out a second
  // about box, and the count of 2 shows that the menu command opens it again.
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
    // Null settings mean no settings file, and the window then comes up maximised; the second
    // row's text asks for a normal window through Maximizada=0.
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
      // The box exists only during start(), so its centre has to be taken inside the script. The
      // returned value stands in for the user's answer.
      gui.services.dialogScripts.push_back([&centre](QDialog& about) {
        centre = about.frameGeometry().center();
        return int(QDialog::Accepted);
      });
      MainWindow& w = gui.start();
      const QRect frame = row.settings ? w.frameGeometry() : w.screen()->availableGeometry();
      // Integer centres lose half pixels: a rectangle starting at x 40 and 500 wide ends at 539,
      // and its centre comes out as 289. The sum of both axes' differences may therefore reach 2.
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
    // Queued before start() but run inside it, so gui is captured by reference and gui.window is
    // looked up only when the box is up.
    gui.services.dialogScripts.push_back([&gui](QDialog&) {
      gui.window->close();
      return int(QDialog::Accepted);
    });
    MainWindow& w = gui.start();
    // A start that ends early still returns the window, hidden and with both timers stopped;
    // gui.started is what tells the two outcomes apart.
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
    // An empty path plays the cancelled dialog. The request is recorded all the same, and that is
    // all this case needs.
    gui.services.paths.push_back(QString());  // cancelled
    w.onCommand(cmd::kSimulationOn);
    // Request 0 comes from switchOn(), request 1 from the command after switching off; only the
    // second can know an earlier program's folder.
    QCOMPARE(gui.services.fileRequests.size(), size_t{2});
    QCOMPARE(QDir(gui.services.fileRequests[1].start), QFileInfo(gui.programPath).absoluteDir());
  }

  // The titles are spelled out here, but the commands come from MainMenu(), whose popup i is
  // matched with action i of the menu bar. Both orders must therefore agree.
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
        // Number 0 marks an entry without a command, so there is no action to look up.
        if (c.number == 0) continue;
        QAction* a = gui.action(c.number);
        // The null test comes first, so a missing action fails with the command's text instead of
        // being dereferenced on the next line.
        QVERIFY2(a && menu->actions().contains(a), c.text);
        QCOMPARE(a->data().toInt(), c.number);
      }
    }
    // Qt shows what follows the tab in the shortcut column without binding a key, so this is
    // compared as text, while the two window commands carry real key sequences.
    QCOMPARE(gui.action(cmd::kUndo)->text(), QStringLiteral("&Deshacer\tAlt+BkSp"));
    QCOMPARE(gui.action(cmd::kCascade)->shortcut(), QKeySequence(QStringLiteral("Shift+F5")));
    QCOMPARE(gui.action(cmd::kTile)->shortcut(), QKeySequence(QStringLiteral("Shift+F4")));
    // This label depends on the settings: with Servidor=2 it reads "Servidor MME", as
    // settingsAreReadAtSetUpAndWrittenAtExit checks.
    QCOMPARE(gui.action(cmd::kServer)->text(), QStringLiteral("Servidor DDE"));
  }

  void commandStatesAtStartAndWithTheSimulation() {
    Gui gui;
    gui.start();
    // The action is used without a null test, so every number from kCut to kFindNext must have
    // one.
    for (int n = cmd::kCut; n <= cmd::kFindNext; ++n)
      QVERIFY2(!gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    for (int n = cmd::kSave; n <= cmd::kClose; ++n) {
      // Unlike the range above, this one may have numbers without an action, which are passed
      // over.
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

    // Goes through the action, not onCommand(), so it also needs the action to be enabled:
    // triggering a disabled QAction does nothing.
    gui.action(cmd::kSimulationOff)->trigger();
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());
    QVERIFY(!gui.action(cmd::kSimulationOff)->isEnabled());
    QVERIFY(!gui.memory().rackOpen);
  }

  // The active child is asked first, then the frame-level targets, then the
  // main window; the menu states come from the same order.
  void commandsGoToTheActiveChildFirst() {
    // Answers for a single command number and passes on the rest with false or nullopt. Both
    // methods must decline the same numbers, or a menu state would come from a target that does
    // not handle the command.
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
        // Only the one named "child" reports a check mark, so the mark on the action tells which
        // target supplied the state.
        return CommandState{true, name == QStringLiteral("child")};
      }
      std::vector<QString>& log;
      QString name;
      int number;
    };
    struct Child : QMdiSubWindow, Recorder {
      using Recorder::Recorder;
      // Makes the window count as an open editor, which is what enables kCut further down.
      bool isEditor() const override { return true; }
    };
    Gui gui;
    gui.start();
    // An action that is not checkable never reports itself as checked, so the child's state could
    // not be seen without this.
    gui.action(cmd::kFonts)->setCheckable(true);
    std::vector<QString> log;
    // The window takes ownership of the target. The state is checked right afterwards without any
    // explicit refresh, so adding a target has to be enough to update it.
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
    // The log grows from "frame" to "frame", "child". A size of 3 would mean that the frame's
    // target had been given the second command as well.
    QCOMPARE(log.size(), size_t{2});
  }

  void timersRunEvery50ms() {
    Gui gui;
    // Has to be set before start(), since the timers are checked as running as soon as it returns.
    gui.keepTimers = true;
    MainWindow& w = gui.start();
    for (QTimer* t : {&w.timeBaseTimer(), &w.engineTimer()}) {
      QVERIFY(t->isActive());
      QCOMPARE(t->interval(), 50);
      // Qt's default coarse timers may be off by 5 percent, 2.5 ms on a 50 ms interval.
      QCOMPARE(t->timerType(), Qt::PreciseTimer);
    }
  }

  void anErrorReportStopsTheSimulationWhileItIsShown() {
    Gui gui;
    QFile program(gui.dir.filePath(QStringLiteral("motor/FALLO.O01")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // The first two instructions load 255 and transfer it to output byte 1, so a stop that left
    // the outputs alone could show 255 there instead of 0.
    program.write("L KB 255\r\nT AB 1\r\nL MB 300\r\n");
    program.close();
    gui.start();
    gui.services.paths.push_back(program.fileName());
    gui.window->onCommand(cmd::kSimulationOn);
    // Both starting values fail the checks at the end, so the case cannot pass if the callback
    // never runs; -1 is no possible byte value.
    bool runningWhileShown = true;
    int outputWhileShown = -1;
    gui.services.whileShown = [&] {
      // The engine timer's own handler is still running: only the relay ticks
      // can carry out the stop.
      (void)QTest::qWaitFor([&] { return gui.memory().simulationRunning == 0; }, 5000);
      runningWhileShown = gui.memory().simulationRunning != 0;
      outputWhileShown = gui.memory().outputImage[1];
    };
    // Called directly, so the error box opens inside this call, and the values set by whileShown
    // are ready once it returns.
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
    // Calls one and two see 2 and 1 and fail, the third sees 0 and starts the timer. By then the
    // counter is below zero, so the second timer starts at once: two failures, two boxes.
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
    // Here the first timer starts and the second fails, which is why the caption differs from the
    // one above.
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
    // The first timer was already running when the second was given up, so cancelling has to stop
    // it again.
    QVERIFY(!second.window->timeBaseTimer().isActive());
  }

  void autoSyntaxWarnsOnlyWhileTheRackIsOpen() {
    Gui gui;
    gui.start();
    gui.action(cmd::kAutoSyntax)->trigger();
    QVERIFY(gui.action(cmd::kAutoSyntax)->isChecked());
    QVERIFY(gui.simulation().Parsing().autoSyntax);
    QVERIFY(gui.services.boxes.empty());

    gui.switchOn();
    // Drops whatever switching on may have reported, so the count below belongs to this toggle
    // alone.
    gui.services.boxes.clear();
    gui.action(cmd::kAutoSyntax)->trigger();
    QVERIFY(!gui.action(cmd::kAutoSyntax)->isChecked());
    // The warning does not hold the change back: the option is already off although the rack is
    // open.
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
    // Gives the close something to empty; without a block the check on Blocks() would prove
    // little.
    gui.memory().dataBlockList.Create(5, 10);
    QVERIFY(gui.memory().simulationRunning);
    // Switching on opens one child window, the rack, so the 0 after kClose is a real change.
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    w.onCommand(cmd::kClose);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    QVERIFY(!gui.memory().simulationRunning);
    QVERIFY(!gui.memory().rackOpen);
    QVERIFY(gui.memory().dataBlockList.Blocks().empty());
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());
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
    // Only one font is queued for two commands; the second finds the queue empty, which counts as
    // a cancelled dialog.
    gui.services.fonts.push_back(chosen);
    w.onCommand(cmd::kFonts);
    QCOMPARE(changed.size(), 1);
    const FontDescription d = w.settings().editorFont;
    QCOMPARE(QString::fromStdString(d.face), QStringLiteral("DejaVu Sans Mono"));
    // The stored height is the pixel size itself, 17 for 17, with no conversion to points.
    QCOMPARE(d.height, 17);
    QVERIFY(!d.bold);
    QVERIFY(d.italic);
    // A cancelled dialog changes nothing.
    w.onCommand(cmd::kFonts);
    QCOMPARE(changed.size(), 1);
    // Both commands reached the dialog, so the single change signal is due to the cancel and not
    // to a dialog that never opened.
    QCOMPARE(gui.services.fontRequests, 2);
  }

  void withoutSettingsFileTheDefaultsHold() {
    Gui gui(nullptr);
    MainWindow& w = gui.start();
    // The window is maximised although the settings hold 640 by 480: those are the measures of the
    // normal window, not of the one on screen.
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
    // Differs from the place read from the file in all four values, so the saved rack can only
    // match if it is taken from the live window.
    w.rackWindow()->setGeometry(15, 25, 640, 420);
    gui.action(cmd::kAutoMinimize)->trigger();
    // The trigger below toggles, so the option must be seen off first for it to end up on.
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
    // The case never touches this value or the next two, so they show that settings are carried
    // from the file read to the file written.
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
    // Points the second window at the file just written, since settingsPath is among the options;
    // it has to happen before start().
    next.options = gui.options;
    MainWindow& again = next.start();
    QCOMPARE(QRect(again.pos(), again.size()), QRect(50, 60, 800, 600));
    QVERIFY(next.action(cmd::kAutoMinimize)->isChecked());
    QVERIFY(next.action(cmd::kLoadDataBlocks)->isChecked());
    QVERIFY(next.simulation().LoadDataBlocks());
  }

  // Starts from a normal window each time, because the saved place must be the 40, 30, 700, 500
  // from before the change, not the screen's size or a minimised window's.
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
    // This fixture only lends its folder; the window under test belongs to failing.
    Gui gui;
    gui.start();
    // The settings file's folder is a file now: the write must fail.
    QFile blocker(gui.dir.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Gui failing;
    // A path that runs through a regular file cannot be opened whatever the user's rights, so the
    // failure does not depend on permissions.
    failing.options.settingsPath =
        QFile::encodeName(gui.dir.filePath(QStringLiteral("blocked/LUMET.INI"))).toStdString();
    MainWindow& w = failing.start();
    // The default rack beside the settings cannot be made either, and says so.
    QCOMPARE(failing.services.boxes.size(), size_t{1});
    QVERIFY(failing.services.boxes[0].text.contains(QStringLiteral("ZIZIZEZU.CFG")));
    // The close is still accepted: a failed write is reported but does not keep the program open.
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
    // switchOn() picks this program, so the path must be changed before it is called.
    gui.programPath = program.fileName();
    gui.switchOn();
    const SlotTable& slots = gui.simulation().Slots();
    QCOMPARE(slots.entries[0].kind, int16_t{kDigitalInTrainer});
    QCOMPARE(slots.entries[1].kind, int16_t{kDigitalOutTrainer});
    QVERIFY(gui.services.boxes.empty());
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick();
    // The program copies input 0.0 to output 1.0, bit 0 of output byte 1. The value 1 thus needs
    // the right click to have set the input, the tick to have run the program, and both default
    // modules to be in place.
    QCOMPARE(gui.memory().outputImage[1], uint8_t{1});
  }
};

// The class is defined in a .cpp file, so its moc output is included at the end; without that
// include the members declared by Q_OBJECT would have no definition.
ORVEX_GUI_TEST(MainWindowTest);

}  // namespace orvex::test

#include "main_window_test.moc"
