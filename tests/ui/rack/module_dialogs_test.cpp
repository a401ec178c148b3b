// The module dialogs: commands 401 and 402 with the choices they store, the
// hand-over between the dialogs, the slot selectors, the rack's double-click.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "gui_fixture.h"
#include "gui_test_class.h"
#include "ui/rack/module_dialogs.h"

namespace orvex::test {

namespace {

// The cast is unchecked, so it holds for the two module dialogs and must not be given another kind
// of QDialog.
ModuleDialogBase& Base(QDialog& dialog) { return static_cast<ModuleDialogBase&>(dialog); }

// Finds the OK button by its object name "1", not by its text. click() runs the connected handlers
// before it returns, so dialog.result() can be read straight afterwards.
void PressOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("1"))->click(); }

// A user of a dialog: moves the selector to slot (none for -1), clicks the radios
// in order, then OK; answers as the dialog ended.
std::function<int(QDialog&)> Choose(int slot, std::vector<int> radios, bool ok = true) {
  // The arguments are captured by value because the script runs later, inside onCommand or a
  // double-click, when Choose has long returned.
  return [slot, radios, ok](QDialog& dialog) {
    ModuleDialogBase& d = Base(dialog);
    // The slot must come before the radios: moving the selector loads that slot's entry into the
    // radios and would overwrite earlier clicks.
    if (slot >= 0) d.selector()->setValue(slot);
    for (int id : radios) d.radio(id)->click();
    // Radio 114 hands over to the other dialog and ends this one as accepted, so OK is pressed
    // only while the dialog is still undecided.
    if (ok && dialog.result() != QDialog::Accepted) PressOk(dialog);
    return dialog.result();
  };
}

std::function<int(QDialog&)> Cancel() {
  return [](QDialog&) { return int(QDialog::Rejected); };
}

// Returns a copy of the entry, so call it again after each change. The slot must not be negative,
// as it is cast to size_t for the index.
SlotEntry Entry(Gui& gui, int slot) {
  return gui.simulation().Slots().entries[static_cast<size_t>(slot)];
}

}  // namespace

// Dialogs run inside the command or double-click that opens them, so each test queues its scripts
// first. One script serves one dialog, in order; a hand-over therefore needs a further script for
// the dialog it opens.
class ModuleDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Radio ids are local to each dialog: 112 is a colour in the digital one and the 1..5 V range in
  // the analog one. The param column is the colour for the digital rows and the channel count for
  // the analog rows.
  void commandsStoreTheChoice_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("radios");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("param");
    // 104 selects output and 107 eight channels, which together give kind 22; 112 is blue, stored
    // as 4.
    QTest::newRow("digital output 8 blue") << cmd::kDigitalModule << 4 << QList<int>{104, 107, 112}
                                           << 22 << 4;
    QTest::newRow("digital input trainer red") << cmd::kDigitalModule << 12
                                               << QList<int>{103, 106, 111} << 11 << 1;
    // 117 asks for four channels, but a Pt 100 module is stored with two.
    QTest::newRow("PT 100 with 4 keeps 2") << cmd::kAnalogModule << 2 << QList<int>{108, 117}
                                           << 36 << 2;
    // For an output the count 1 (115) is not taken and 2 is stored. The next two rows click no
    // count at all and get 2 as well.
    QTest::newRow("output with 1 gets 2") << cmd::kAnalogModule << 3 << QList<int>{109, 115} << 41
                                          << 2;
    // The ids and kinds cross over here: 111 gives 44, while 112 gives 43.
    QTest::newRow("4..20 mA output is 44") << cmd::kAnalogModule << 3 << QList<int>{111} << 44 << 2;
    QTest::newRow("1..5 V output is 43") << cmd::kAnalogModule << 3 << QList<int>{112} << 43 << 2;
    QTest::newRow("input 10 V with 4") << cmd::kAnalogModule << 0 << QList<int>{105, 117} << 33
                                       << 4;
  }
  void commandsStoreTheChoice() {
    QFETCH(int, command);
    QFETCH(int, slot);
    QFETCH(QList<int>, radios);
    QFETCH(int, kind);
    QFETCH(int, param);
    Gui gui;
    gui.start();
    gui.services.dialogScripts.push_back(Choose(slot, std::vector<int>(radios.begin(), radios.end())));
    gui.window->onCommand(command);
    QCOMPARE(gui.services.dialogs.last(), command == cmd::kDigitalModule
                                              ? QStringLiteral("MODULO DIGITAL")
                                              : QStringLiteral("ENTRADA / SALIDA ANALÓGICA"));
    QCOMPARE(Entry(gui, slot).kind, kind);
    QCOMPARE(Entry(gui, slot).param, param);
    // The rack's extent can reach past the slot just filled, as slot 5 gives 7 in the last test,
    // so only a lower bound is checked.
    QVERIFY(gui.simulation().Slots().lastRackSlot >= slot);
  }

  void incompleteChoicesKeepTheDialogOpen() {
    Gui gui;
    gui.start();
    // Digital: an output without a colour; analog: an input range without a count.
    int digital = -1, analog = -1, beeps = 0;
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      // ok is false so that the script itself presses OK and can read the result while the dialog
      // is still open.
      Choose(5, {104, 107}, false)(dialog);
      PressOk(dialog);
      digital = dialog.result();
      return int(QDialog::Rejected);
    });
    gui.window->onCommand(cmd::kDigitalModule);
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      Choose(1, {104}, false)(dialog);
      // Sampled after the radio clicks and just before OK, so the later comparison counts the one
      // beep of the refused analog choice and none from the digital dialog.
      beeps = gui.services.beeps;
      PressOk(dialog);
      analog = dialog.result();
      return int(QDialog::Rejected);
    });
    gui.window->onCommand(cmd::kAnalogModule);
    QCOMPARE(digital, int(QDialog::Rejected));
    QCOMPARE(analog, int(QDialog::Rejected));
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(Entry(gui, 5).kind, 0);
    QCOMPARE(Entry(gui, 1).kind, 0);
  }

  void theDialogsShowTheSlotsEntry() {
    Gui gui;
    gui.start();
    gui.simulation().StoreSlot(3, kDigitalOut4, 5);
    gui.simulation().StoreSlot(6, kAnalogOut1To5V, 2);
    QStringList digital, analog;
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      ModuleDialogBase& d = Base(dialog);
      digital << dialog.findChild<QPushButton*>(QStringLiteral("1"))->text();
      d.selector()->setValue(3);
      digital << d.slotText()->text();
      for (int id : {104, 108, 113}) digital << QString::number(d.radio(id)->isChecked());
      d.selector()->setValue(6);
      // Slot 6 holds an analog output, so "Analógico" (114) is checked and the digital radios that
      // slot 3 had set are cleared again.
      for (int id : {114, 104, 108, 113}) digital << QString::number(d.radio(id)->isChecked());
      return int(QDialog::Rejected);
    });
    gui.window->onCommand(cmd::kDigitalModule);
    QCOMPARE(digital, (QStringList{"Aceptar", "  3", "1", "1", "1", "1", "0", "0", "0"}));
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      ModuleDialogBase& d = Base(dialog);
      // Slot 6 came from the digital dialog; an output shows its label's radio
      // and disables the counts 1 and 4.
      analog << dialog.findChild<QPushButton*>(QStringLiteral("1"))->text();
      analog << d.slotText()->text() << QString::number(d.radio(112)->isChecked())
             << QString::number(d.radio(115)->isEnabled());
      // Setting the value it already has would signal no change, so the selector goes to 5 and
      // back to load slot 6 again. Count 1 is still enabled when the dialog opens and is disabled
      // after this reload.
      d.selector()->setValue(5);
      d.selector()->setValue(6);
      analog << QString::number(d.radio(115)->isEnabled())
             << QString::number(d.radio(116)->isEnabled())
             << QString::number(d.radio(117)->isEnabled());
      d.selector()->setValue(3);
      analog << QString::number(d.radio(114)->isChecked());
      return int(QDialog::Rejected);
    });
    gui.window->onCommand(cmd::kAnalogModule);
    QCOMPARE(analog, (QStringList{"Aceptar", "  6", "1", "1", "0", "1", "0", "1"}));
  }

  void aSlotAboveSevenStartsTheAnalogDialogAtZero() {
    Gui gui;
    gui.start();
    int slot = -1;
    // The digital dialog reaches slot 12, but the analog one does not, so the hand-over beeps once
    // and falls back to slot 0.
    gui.services.dialogScripts.push_back(Choose(12, {114}));
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      slot = Base(dialog).selector()->value();
      return int(QDialog::Rejected);
    });
    const int beeps = gui.services.beeps;
    gui.window->onCommand(cmd::kDigitalModule);
    QCOMPARE(slot, 0);
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(Entry(gui, 12).kind, 0);
  }

  // The hand-over on a slot holding an analog input: "Analógico" is checked,
  // clicking it empties the slot at once and opens the analog dialog; cancelled
  // there, the slot stays empty and the rack shows it at once.
  void theHandOverEmptiesTheSlot() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.simulation().StoreSlot(2, kAnalogIn10V, 4);
    gui.tick();
    QVERIFY(gui.rack()->inputPanel(2));
    bool analogShown = false;
    int kindWhileAnalog = -1;
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      ModuleDialogBase& d = Base(dialog);
      d.selector()->setValue(2);
      analogShown = d.radio(114)->isChecked();
      // The radio is already checked, yet the click still counts and ends the dialog, so no OK
      // follows.
      d.radio(114)->click();
      return dialog.result();
    });
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      // Read while the analog dialog is open, which shows that the slot is emptied by the
      // hand-over and not by the cancel after it.
      kindWhileAnalog = Entry(gui, 2).kind;
      return Cancel()(dialog);
    });
    gui.window->onCommand(cmd::kDigitalModule);
    QVERIFY(analogShown);
    // mid(1) leaves out the caption recorded before this command.
    QCOMPARE(gui.services.dialogs.mid(1),
             (QStringList{"MODULO DIGITAL", "ENTRADA / SALIDA ANALÓGICA"}));
    QCOMPARE(kindWhileAnalog, 0);
    QCOMPARE(Entry(gui, 2).kind, 0);
    QCOMPARE(gui.simulation().Slots().lastRackSlot, 3);  // the motor's slots 0 and 1
    // There is no tick since the command, so the panel must have been closed by the command
    // itself.
    QVERIFY(!gui.rack()->inputPanel(2));

    // Handed back and forth over two slots, then cancelled: both are emptied,
    // their panels closed and the rack's extent recomputed.
    gui.simulation().StoreSlot(2, kAnalogIn10V, 4);
    gui.simulation().StoreSlot(6, kAnalogIn1V, 2);
    gui.tick();
    QVERIFY(gui.rack()->inputPanel(6));
    gui.services.dialogScripts.push_back(Choose(2, {114}));
    // -1 leaves the selector on the slot handed over; 114 in the analog dialog leads back to the
    // digital one, where the next script moves on to slot 6.
    gui.services.dialogScripts.push_back(Choose(-1, {114}));
    gui.services.dialogScripts.push_back(Choose(6, {114}));
    gui.services.dialogScripts.push_back(Cancel());
    gui.window->onCommand(cmd::kDigitalModule);
    QCOMPARE(Entry(gui, 2).kind, 0);
    QCOMPARE(Entry(gui, 6).kind, 0);
    // Emptying a slot clears its kind and leaves the old param, so test the kind to see whether a
    // slot is empty.
    QCOMPARE(Entry(gui, 6).param, 2);
    QCOMPARE(gui.simulation().Slots().lastRackSlot, 3);
    QVERIFY(!gui.rack()->inputPanel(2));
    QVERIFY(!gui.rack()->inputPanel(6));

    // "Digital" in the analog dialog hands back to the digital one.
    gui.services.dialogScripts.push_back(Choose(-1, {114}));
    // 103 is input, 108 four channels and 110 the colour stored as 2.
    gui.services.dialogScripts.push_back(Choose(7, {103, 108, 110}));
    gui.window->onCommand(cmd::kAnalogModule);
    QCOMPARE(Entry(gui, 7).kind, kDigitalIn4);
    QCOMPARE(Entry(gui, 7).param, 2);
  }

  void theDoubleClickChoosesTheDialogByTheSlotsKind() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.simulation().StoreSlot(3, kAnalogOut20mA, 2);
    gui.tick();
    QWidget* viewport = gui.rack()->viewport();
    const auto doubleClick = [&](int slot) {
      // Slots are 100 pixels wide from x = 193, so slot 2 is hit in its middle at 443. Adding
      // origin() turns the picture position into one in the viewport.
      QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                         gui.rack()->origin() + QPoint(193 + 100 * slot + 50, 200));
    };
    gui.services.dialogScripts.push_back(Cancel());
    doubleClick(2);  // empty
    gui.services.dialogScripts.push_back(Cancel());
    doubleClick(3);  // kind 42
    QCOMPARE(gui.services.dialogs.mid(1),
             (QStringList{"MODULO DIGITAL", "ENTRADA / SALIDA ANALÓGICA"}));

    // The loop runs until a module is chosen, from the dialog the slot asks for.
    int shownSlot = -1;
    gui.services.dialogScripts.push_back([&](QDialog& dialog) {
      shownSlot = Base(dialog).selector()->value();
      // 114 ends the digital dialog without choosing a module, so the loop goes on with the analog
      // one, where 105 and 116 pick the 10 V input with two channels.
      return Choose(-1, {114})(dialog);
    });
    gui.services.dialogScripts.push_back(Choose(-1, {105, 116}));
    doubleClick(2);
    QCOMPARE(shownSlot, 2);
    QCOMPARE(Entry(gui, 2).kind, kAnalogIn10V);
    QCOMPARE(Entry(gui, 2).param, 2);
  }

  // A digital output in slot 5 placed through the dialog lights in its colour
  // and is saved with 403.
  void aPlacedModuleShowsItsLedsAndIsSaved() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.services.dialogScripts.push_back(Choose(5, {104, 107, 109}));
    gui.window->onCommand(cmd::kDigitalModule);
    QCOMPARE(gui.simulation().Slots().lastRackSlot, 7);
    // Output byte 5 belongs to slot 5, and bit 0 is its first channel; the tick then draws the
    // LED.
    gui.memory().outputImage[5] = 1;
    gui.tick();
    // 193 + 500 is the left edge of slot 5, and the rest leads into its first LED, at (761, 45).
    const QColor led = gui.pixel(QPoint(193 + 500 + 63 + 5, 40 + 5));
    // The margins accept shades of green: with red at 100, green must be above 150.
    QVERIFY2(led.green() > 150 && led.green() > led.red() * 3 / 2, qPrintable(led.name()));

    gui.window->onCommand(cmd::kSaveModules);
    QFile file(gui.dir.filePath(QStringLiteral("motor/MOTOR.CFG")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Three little-endian 16-bit words: slot 5, kind 0x16 = 22 and colour 3. The length 6 is
    // needed because the text would otherwise end at its first zero byte.
    QVERIFY(bytes.contains(QByteArray("\x05\x00\x16\x00\x03\x00", 6)));
  }
};

ORVEX_GUI_TEST(ModuleDialogsTest);

}  // namespace orvex::test

#include "module_dialogs_test.moc"
