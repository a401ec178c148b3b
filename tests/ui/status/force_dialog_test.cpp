// "Forzado de Variables": its texts, OK that stays open on an invalid text, the
// format radios that only change how the new text is read, and the simulation's
// write for each kind of operand.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "gui_fixture.h"
#include "gui_test_class.h"
#include "ui/status/force_dialog.h"

namespace orvex::test {

namespace {

using K = OperandKind;
using F = DisplayFormat;

// Runs the simulation's dialog for ref, types text, optionally picks a format,
// presses OK once (and Cancel when that left it open). Answers whether OK closed it.
bool Force(Gui& gui, OperandRef ref, F format, const QString& text,
           std::optional<F> pick = std::nullopt) {
  bool closed = false;
  gui.services.dialogScripts.push_back([&](QDialog& d) {
    auto& force = static_cast<ForceDialog&>(d);
    if (pick) force.radio(*pick)->click();
    force.edit()->setText(text);
    force.accept();
    closed = force.result() == QDialog::Accepted;
    if (!closed) force.reject();
    return force.result();
  });
  ForceSimulationOperand(gui.simulation(), gui.services, ref, format, gui.window.get());
  return closed;
}

}  // namespace

class ForceDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void showsTheOperandAndItsValue() {
    Gui gui;
    gui.start();
    gui.memory().inputImage[4] = 0x02;
    gui.memory().flagArea[10] = 0x01;
    gui.memory().flagArea[11] = 0x02;
    struct Case {
      OperandRef ref;
      F format;
      const char* operand;
      const char* value;
    };
    const Case cases[] = {
        {{K::E, 4, 1}, F::Binary, "E  4 . 1", "1"},
        {{K::MW, 10, 0}, F::Hex, "MW  10", "0102"},
        {{K::MW, 10, 0}, F::Binary, "MW  10", "0000000100000010"},
        {{K::DW, 12, 3}, F::Decimal, "DW: 12  / DB: 3", "0"},  // no such block
    };
    for (const Case& c : cases) {
      QString operand, value, edit;
      bool checked = false;
      gui.services.dialogScripts.push_back([&](QDialog& d) {
        auto& force = static_cast<ForceDialog&>(d);
        operand = force.operandLabel()->text();
        value = force.currentLabel()->text();
        edit = force.edit()->text();
        checked = force.radio(c.format)->isChecked();
        return int(QDialog::Rejected);
      });
      ForceSimulationOperand(gui.simulation(), gui.services, c.ref, c.format, gui.window.get());
      QCOMPARE(gui.services.dialogs.last(), QStringLiteral("Forzado de Variables"));
      QCOMPARE(operand, QString::fromLatin1(c.operand));
      QCOMPARE(value, QString::fromLatin1(c.value));
      QCOMPARE(edit, value);
      QVERIFY(checked);
    }
    QCOMPARE(gui.memory().errorCode, 0);
  }

  // Shown, the dialog is wide enough for its caption (the window manager cuts
  // a longer title in its middle) and its field for 17 characters, the most
  // it takes; a value of 16 binary digits shows whole.
  void theCaptionAndTheValueShowWhole() {
    ForceDialog dialog({K::MW, 10, 0}, F::Binary, QStringLiteral("0000000100000010"));
    dialog.show();
    QFont bold = dialog.font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
    QVERIFY2(dialog.width() >= caption + 100,
             qPrintable(QStringLiteral("%1 < %2 + 100").arg(dialog.width()).arg(caption)));
    QLineEdit* edit = dialog.edit();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const int needed = edit->fontMetrics().horizontalAdvance(QString(17, QLatin1Char('0'))) + 4;
    QVERIFY2(needed <= text.width(), qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(text.width())));
    const QLabel* current = dialog.currentLabel();
    QVERIFY(current->width() >= current->fontMetrics().horizontalAdvance(current->text()));
  }

  void okStaysOpenOnAnInvalidText() {
    ForceDialog dialog({K::EB, 3, 0}, F::Hex, QStringLiteral("00"));
    dialog.show();
    dialog.edit()->setText(QStringLiteral("a5"));  // lower case
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.accepted());
    dialog.edit()->setText(QStringLiteral("A5"));
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.accepted()->value, 165);
  }

  void writesEachKindIntoTheSimulation() {
    Gui gui;
    gui.start();
    PlcMemory& mem = gui.memory();
    QVERIFY(Force(gui, {K::MW, 10, 0}, F::Binary, QStringLiteral("0000000100000010")));
    QCOMPARE(mem.flagArea[10], 1);
    QCOMPARE(mem.flagArea[11], 2);
    QVERIFY(Force(gui, {K::EB, 3, 0}, F::Hex, QString()));
    QCOMPARE(mem.inputImage[3], 0);
    QVERIFY(Force(gui, {K::AW, 64, 0}, F::Decimal, QStringLiteral("-1")));
    QCOMPARE(mem.outputImage[64], 255);
    QCOMPARE(mem.outputImage[65], 255);
    QVERIFY(!Force(gui, {K::Z, 2, 0}, F::Decimal, QStringLiteral("1000")));
    QVERIFY(Force(gui, {K::Z, 2, 0}, F::Decimal, QStringLiteral("999")));
    QCOMPARE(mem.counterTable[2].value, 999);
    for (F format : {F::Binary, F::Decimal, F::Hex})
      QVERIFY(!Force(gui, {K::E, 0, 3}, format, QStringLiteral("2")));
    QVERIFY(Force(gui, {K::A, 1, 3}, F::Decimal, QStringLiteral("1")));
    QCOMPARE(mem.outputImage[1], 0x08);
    // the radio changes how the typed text is read, not the texts shown
    QVERIFY(Force(gui, {K::EW, 8, 0}, F::Decimal, QStringLiteral("100"), F::Hex));
    QCOMPARE(mem.inputImage[8], 1);
    QCOMPARE(mem.inputImage[9], 0);
    // a data word of a missing block: closed, nothing written, no error left
    QVERIFY(Force(gui, {K::DW, 1, 9}, F::Decimal, QStringLiteral("7")));
    QCOMPARE(mem.errorCode, 0);
  }

  void aTimerKeepsItsTimeBaseUnlessAPointIsTyped() {
    Gui gui;
    gui.start();
    TimerRecord timer;
    timer.number = 5;
    timer.value = 150;
    timer.timeBase = 2;
    gui.memory().timerList.Store(timer);
    QVERIFY(Force(gui, {K::T, 5, 0}, F::Hex, QStringLiteral("40")));  // a timer reads decimal
    QCOMPARE(gui.memory().timerList.Find(5)->value, 40);
    QCOMPARE(gui.memory().timerList.Find(5)->timeBase, 2);
    QVERIFY(Force(gui, {K::T, 5, 0}, F::Decimal, QStringLiteral("40.1")));
    QCOMPARE(gui.memory().timerList.Find(5)->timeBase, 1);
    QCOMPARE(gui.memory().timerList.Find(5)->ticksLeft, 8);
    QVERIFY(!Force(gui, {K::T, 5, 0}, F::Decimal, QStringLiteral("40.7")));
    QVERIFY(Force(gui, {K::T, 6, 0}, F::Decimal, QStringLiteral("40")));  // no record
    QVERIFY(!gui.memory().timerList.Find(6));
  }
};

ORVEX_GUI_TEST(ForceDialogTest);

}  // namespace orvex::test

#include "force_dialog_test.moc"
