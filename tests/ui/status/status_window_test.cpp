// The simulation's status window: the grid and its place, the cells' selectors
// and displays against the glyph strip, forcing from a double-click, the font,
// and the cells' operands kept in the settings.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "gui_test_class.h"
#include "ui/status/force_dialog.h"
#include "status_fixture.h"

namespace orvex::test {

namespace {

// Inside a cell's display, the only part of a cell where a double-click opens the forcing dialog.
constexpr QPoint kDisplayPoint(80, 45);

// Also serves when the window is already open, since the command then adds no second one.
PcStatusWindow* OpenPcStatus(Gui& gui) {
  gui.window->onCommand(cmd::kStatus);
  return gui.window->statusCommands().pcWindow();
}

// A user's move of one of the cell's selectors.
void Select(StatusCell* cell, int which, int position) { cell->selector(which)->setValue(position); }

}  // namespace

// Each slot builds its own Gui, with its own settings where the grid or the operands matter, so no
// slot depends on what another left behind.
class StatusWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void opensAtItsPlaceWithTheCellsColumnByColumn() {
    const std::string settings = StatusSettings(2, 3);
    Gui gui(settings.c_str());
    MainWindow& w = gui.start();
    PcStatusWindow* status = OpenPcStatus(gui);
    QVERIFY(status);
    QVERIFY(gui.window->statusCommands().pcStatusOpen());
    QCOMPARE(status->windowTitle(), QStringLiteral("Status simulación"));
    // The place comes from the settings that StatusSettings writes.
    QCOMPARE(status->geometry(), QRect(10, 20, 600, 400));
    QCOMPARE(status->cellCount(), 6);
    // cell borders at (1, 1), (1, 96), (171, 1), ...; the client one pixel inside
    QCOMPARE(status->cell(3)->pos(), QPoint(172, 2));
    QCOMPARE(status->cell(4)->pos(), QPoint(172, 97));
    QCOMPARE(status->cell(6)->pos(), QPoint(342, 97));

    w.onCommand(cmd::kStatus);  // already open: no second window
    QCOMPARE(w.mdiArea()->subWindowList().size(), qsizetype{1});

    // 3 × 170 − 5 does not fit 600 less the frame: no horizontal scrolling;
    // narrowed, the range is the grid's width
    QCOMPARE(status->view()->horizontalScrollBar()->maximum(), 0);
    status->resize(300, 150);
    QScrollBar* h = status->view()->horizontalScrollBar();
    // The full grid is 3 × 170 = 510 wide and 2 × 95 = 190 high; each range is what the viewport
    // leaves uncovered. A page across is one column.
    QCOMPARE(h->maximum(), 510 - status->view()->viewport()->width());
    QCOMPARE(h->pageStep(), 170);
    QCOMPARE(status->view()->verticalScrollBar()->maximum(),
             190 - status->view()->viewport()->height());
    // The new size is in the settings at once, without closing the window.
    QCOMPARE(gui.window->settings().pcStatus, (WindowPlace{10, 20, 300, 150}));
  }

  void aHandEditedGridShowsAtMostFiftyCells() {
    // 10 × 9 would be 90 cells, a grid the configuration dialog refuses but a settings file can
    // still hold. The rows are kept and the columns cut to 50 / 10 = 5.
    const std::string settings = StatusSettings(10, 9, "StatusSt3=Q 7.3\r\n");
    Gui gui(settings.c_str());
    gui.start();
    PcStatusWindow* status = OpenPcStatus(gui);
    QCOMPARE(status->cellCount(), 50);
    QCOMPARE(status->view()->size().columns, 5);
    QCOMPARE(status->cell(3)->ref().kind, OperandKind::E);  // unknown area letter
    QCOMPARE(status->cell(3)->field(0)->text(), QStringLiteral("E"));
  }

  void displaysEveryFormatWithTheGlyphStrip() {
    Gui gui;
    gui.start();
    PcStatusWindow* status = OpenPcStatus(gui);
    PcStatusCell* cell = status->pcCell(1);
    PlcMemory& mem = gui.memory();
    struct Case {
      const char* name;
      int kind, number;
      std::function<void()> set;
      DisplayFormat format;
      const char* text;
    };
    // The order matters: all cases share one cell and one memory, and those with an empty setter
    // show what an earlier case wrote. MB 5 holds A3 for three cases, read as 10100011, 163 and
    // A3, before 7 replaces it.
    const Case cases[] = {
        {"MB 5 binary", 5, 5, [&] { mem.flagArea[5] = 0xA3; }, DisplayFormat::Binary, "10100011"},
        {"MB 5 decimal", 5, 5, [] {}, DisplayFormat::Decimal, "163"},
        {"MB 5 hex", 5, 5, [] {}, DisplayFormat::Hex, "A3"},
        {"shorter clears the ground", 5, 5, [&] { mem.flagArea[5] = 7; }, DisplayFormat::Decimal,
         "7"},
        {"MW 0 binary", 8, 0, [&] { mem.flagArea[0] = mem.flagArea[1] = 0xFF; },
         DisplayFormat::Binary, "1111111111111111"},
        {"MW 0 decimal", 8, 0, [] {}, DisplayFormat::Decimal, "-1"},
        {"MW 0 hex", 8, 0, [] {}, DisplayFormat::Hex, "FFFF"},
        {"EW 126 high byte first", 6, 127, [&] { mem.inputImage[126] = 0x12; mem.inputImage[127] = 0xEF; },
         DisplayFormat::Hex, "12EF"},
        {"bit in hex", 1, 3, [&] { mem.outputImage[3] = 0x01; }, DisplayFormat::Hex, "1"},
        {"timer never started", 10, 3, [] {}, DisplayFormat::Decimal, " . . . . . . . ."},
        {"missing data block", 9, 0, [] {}, DisplayFormat::Hex, " . . . . . . . ."},
    };
    for (const Case& c : cases) {
      // The kind goes first because it sets the range of the number. In the EW case the 127 is
      // brought back to 126, the last address with a second byte after it.
      Select(cell, 0, c.kind);
      Select(cell, 1, c.number);
      c.set();
      cell->radio(c.format)->click();
      // The display is checked after a tick, which reads the memory again.
      gui.tick();
      const QString mismatch = DisplayMismatch(*cell, c.text);
      QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c.name, mismatch)));
    }
    QCOMPARE(cell->field(1)->text(), QStringLiteral("0"));
    // The cell still shows the dots of the last case, so a text that differs in its final glyph
    // alone must be reported. Without this, a check that always passed would go unnoticed.
    QVERIFY(!DisplayMismatch(*cell, " . . . . . . . 8").isEmpty());  // the check tells glyphs apart
  }

  void selectorsFollowTheKindAndTheFieldsTakeNoTyping() {
    const std::string settings = StatusSettings(1, 1, "StatusSt1=E 4.1\r\n");
    Gui gui(settings.c_str());
    gui.start();
    StatusCell* cell = OpenPcStatus(gui)->cell(1);
    QCOMPARE(cell->field(2)->text(), QStringLiteral("1"));
    Select(cell, 0, static_cast<int>(OperandKind::DW));
    QCOMPARE(cell->field(0)->text(), QStringLiteral("DW"));
    QCOMPARE(cell->field(2)->text(), QStringLiteral("2"));
    // Data words leave the third selector no position below 2, so the 1 of E 4.1 moves up to 2.
    QCOMPARE(cell->selector(2)->minimum(), 2);
    Select(cell, 0, static_cast<int>(OperandKind::EB));
    // A byte has no third part to choose, so the selector is disabled while its field keeps a
    // text.
    QVERIFY(!cell->selector(2)->isEnabled());
    QCOMPARE(cell->field(2)->text(), QStringLiteral("1"));  // E 4.1 → DW → back to a bit
    Select(cell, 0, static_cast<int>(OperandKind::EW));
    Select(cell, 1, 127);
    // A word takes two bytes, 126 and 127 here, so it cannot begin at 127.
    QCOMPARE(cell->field(1)->text(), QStringLiteral("126"));

    const int beeps = gui.services.beeps;
    QTest::keyClicks(cell->field(1), QStringLiteral("9"));
    // One key, one beep, and the text stays as the selectors left it.
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(cell->field(1)->text(), QStringLiteral("126"));
  }

  // The traffic lights: outputs, the red phase's timer counting down, a flag word.
  void theTrafficLightsShowTheirOutputsAndTimer() {
    const std::string settings = StatusSettings(
        3, 2, "StatusSt1=A 1.0\r\nStatusSt2=A 1.1\r\nStatusSt3=A 1.2\r\nStatusSt4=T 1\r\n"
              "StatusSt5=MW 10\r\nStatusCode5=Bin\r\n");
    Gui gui(settings.c_str());
    gui.start();
    // The example is copied into the test's own directory and run from there, so nothing is
    // written beside the original.
    gui.programPath = gui.dir.filePath(QStringLiteral("semaforo/SEMAFORO.O01"));
    QDir().mkpath(gui.dir.filePath(QStringLiteral("semaforo")));
    for (const char* name : {"SEMAFORO.O01", "SEMAFORO.CFG"})
      QFile::copy(QStringLiteral(ORVEX_SOURCE_DIR "/examples/semaforo/") + QLatin1String(name),
                  gui.dir.filePath(QStringLiteral("semaforo/")) + QLatin1String(name));
    PcStatusWindow* status = OpenPcStatus(gui);
    gui.switchOn();
    gui.tick(4);
    QVERIFY(DisplayMismatch(*status->cell(1), "1").isEmpty());
    QVERIFY(DisplayMismatch(*status->cell(2), "0").isEmpty());
    const TimerRecord* timer = gui.memory().timerList.Find(1);
    QVERIFY(timer);
    // The display shows the time left, a point and the time base, so the text is built from the
    // timer's current value and not from a fixed number.
    const std::string countdown = std::to_string(timer->value) + ".1";
    QVERIFY2(DisplayMismatch(*status->cell(4), countdown).isEmpty(), countdown.c_str());
    // The text above would also match a timer that stands still; this asks that it has counted
    // below 50.
    QVERIFY(timer->value < 50);
    QVERIFY(DisplayMismatch(*status->cell(5), "0000000000000000").isEmpty());
    // Words are stored high byte first, so byte 11 is the low half of MW 10 and 5 shows as 101 at
    // the right end.
    gui.memory().flagArea[11] = 5;
    gui.tick();
    QVERIFY(DisplayMismatch(*status->cell(5), "0000000000000101").isEmpty());
  }

  void aDoubleClickForcesTheOperand() {
    const std::string settings = StatusSettings(2, 1, "StatusSt1=E 0.0\r\nStatusSt2=T 9\r\n");
    Gui gui(settings.c_str());
    gui.start();
    PcStatusWindow* status = OpenPcStatus(gui);
    // The simulation has to run, so that the forced input can reach an output further down.
    gui.switchOn();
    QString shownOperand, shownValue;
    gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& force = static_cast<ForceDialog&>(d);
      shownOperand = force.operandLabel()->text();
      shownValue = force.currentLabel()->text();
      force.edit()->setText(QStringLiteral("2"));
      force.accept();  // invalid: stays open
      // A bit takes no 2, so this return is not reached; were the text accepted, the script would
      // end here and never type the 1.
      if (force.result() == QDialog::Accepted) return int(QDialog::Accepted);
      force.edit()->setText(QStringLiteral("1"));
      force.accept();
      return force.result();
    });
    const qsizetype dialogs = gui.services.dialogs.size();  // the about box
    QTest::mouseDClick(status->cell(1), Qt::LeftButton, Qt::NoModifier, kDisplayPoint);
    QCOMPARE(gui.services.dialogs.size(), dialogs + 1);
    QCOMPARE(gui.services.dialogs.last(), QStringLiteral("Forzado de Variables"));
    QCOMPARE(shownOperand, QStringLiteral("E  0 . 0"));
    QCOMPARE(shownValue, QStringLiteral("0"));
    // Checked before the tick: forcing writes the input at once, and the program answers it only
    // in the next cycle.
    QCOMPARE(gui.memory().inputImage[0] & 1, 1);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 1, 1);  // the motor runs
    QVERIFY(DisplayMismatch(*status->cell(1), "1").isEmpty());

    // outside the display, and on an operand that cannot be read: no dialog
    QTest::mouseDClick(status->cell(1), Qt::LeftButton, Qt::NoModifier, QPoint(80, 75));
    // T 9 was never started and has no value to read, so even a double-click on its display opens
    // nothing.
    QTest::mouseDClick(status->cell(2), Qt::LeftButton, Qt::NoModifier, kDisplayPoint);
    QCOMPARE(gui.services.dialogs.size(), dialogs + 1);
  }

  void theStatusFontGoesToTheActiveStatusWindow() {
    Gui gui;
    MainWindow& w = gui.start();
    PcStatusWindow* status = OpenPcStatus(gui);
    // The command sets the font of the active window, so the status window is made active and not
    // left to chance.
    w.mdiArea()->setActiveSubWindow(status);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(17);
    gui.services.fonts.push_back(chosen);
    // Taken before the command, to show that the editor's font stays as it was.
    const QFont editorFont = w.editorFont();
    w.onCommand(cmd::kFonts);
    // The font reaches the cells already on screen, both fields and radios, and is kept in the
    // settings for later windows.
    QCOMPARE(status->cell(1)->field(0)->font().pixelSize(), 17);
    QCOMPARE(status->cell(1)->radio(DisplayFormat::Hex)->font().pixelSize(), 17);
    QCOMPARE(w.settings().statusFont.height, 17);
    QCOMPARE(w.editorFont(), editorFont);
    QVERIFY(gui.action(cmd::kFonts)->isEnabled());
  }

  void theCellsComeBackAfterARestart() {
    const std::string settings = StatusSettings(3, 2);
    Gui gui(settings.c_str());
    gui.start();
    PcStatusWindow* status = OpenPcStatus(gui);
    // The kind is chosen before the number, because changing the kind can move the other
    // selectors.
    Select(status->cell(3), 0, static_cast<int>(OperandKind::MW));
    Select(status->cell(3), 1, 10);
    status->cell(3)->radio(DisplayFormat::Binary)->click();
    Select(status->cell(6), 0, static_cast<int>(OperandKind::DW));
    Select(status->cell(6), 2, 3);
    gui.window->close();
    const ProfileFile saved = gui.savedProfile();
    // A word is saved with a third part too, here 0, so every operand has the same form in the
    // settings.
    QCOMPARE(saved.GetString("VentanaStatusPC", "StatusSt3", ""), std::string("MW 10.0"));
    QCOMPARE(saved.GetString("VentanaStatusPC", "StatusCode3", ""), std::string("Bin"));
    QCOMPARE(saved.GetString("VentanaStatusPC", "StatusSt6", ""), std::string("DW 0.3"));
    // Cell 1 was never touched; its format is written all the same.
    QCOMPARE(saved.GetString("VentanaStatusPC", "StatusCode1", ""), std::string("Dec"));
    QCOMPARE(saved.GetInt("ConfiguracionStatus", "FilasStatusPC", 0), 3);

    // The new window is built before the old one is destroyed, as the right side of the assignment
    // runs first. The old one has already been closed, and its settings saved, by then.
    gui.window = std::make_unique<MainWindow>(gui.services, gui.options);
    gui.window->setUp();
    PcStatusWindow* again = OpenPcStatus(gui);
    QCOMPARE(again->cellCount(), 6);
    QCOMPARE(OperandText(again->cell(3)->ref()), std::string("MW 10.0"));
    QVERIFY(again->cell(3)->radio(DisplayFormat::Binary)->isChecked());
    QCOMPARE(OperandText(again->cell(6)->ref()), std::string("DW 0.3"));
  }
};

ORVEX_GUI_TEST(StatusWindowTest);

}  // namespace orvex::test

#include "status_window_test.moc"
