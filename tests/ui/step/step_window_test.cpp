// The step-by-step window: entered at a breakpoint of a called block and by
// command 214, one statement per Enter, the flags and accumulators changed by
// hand, the display formats, the breakpoint indicator, leaving step mode.
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "gui_test_class.h"
#include "ui/step/step_commands.h"
#include "ui/step/step_window.h"
#include "gui_fixture.h"

namespace orvex::test {

namespace {

// A program of tests/scripts/programs copied beside the motor example; the next
// switch-on chooses it.
void UseProgram(Gui& gui, const QString& folder, const QString& mainBlock) {
  const QString target = gui.dir.filePath(folder);
  QDir().mkpath(target);
  const QDir source(QStringLiteral(ORVEX_SOURCE_DIR "/tests/scripts/programs/") + folder);
  for (const QString& name : source.entryList(QDir::Files))
    QFile::copy(source.filePath(name), target + QLatin1Char('/') + name);
  gui.programPath = target + QLatin1Char('/') + mainBlock;
}

StepWindow* Step(Gui& gui) {
  for (QMdiSubWindow* window : gui.window->mdiArea()->subWindowList())
    if (auto* step = qobject_cast<StepWindow*>(window)) return step;
  return nullptr;
}

StepPanel* Panel(Gui& gui) { return Step(gui) ? Step(gui)->panel() : nullptr; }

QRadioButton* Radio(Gui& gui, int id) {
  return Panel(gui)->findChild<QRadioButton*>(QString::number(id));
}

// Enter in the window, then the ticks that run the statement and show the next.
void PressEnter(Gui& gui) {
  QTest::keyClick(Panel(gui), Qt::Key_Return);
  gui.tick(2);
}

QString Shown(Gui& gui) {
  StepPanel* panel = Panel(gui);
  return panel->blockField()->text() + QLatin1Char('|') + panel->lineField()->text() +
         QLatin1Char('|') + panel->statementField()->text();
}

// In the paso program with E 0.0 on, after one free cycle: step mode by command
// 214, the window showing line 1 of OB 1.
void StepThroughPaso(Gui& gui) {
  UseProgram(gui, QStringLiteral("paso"), QStringLiteral("PASO.O01"));
  gui.start();
  gui.switchOn();
  gui.simulation().SetInputChannel(0, 0, true);
  gui.tick();
  gui.window->onCommand(cmd::kStepByStep);
  gui.tick();
}

}  // namespace

class StepWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aBreakpointInACalledBlockStopsEveryCycleThere() {
    Gui gui;
    UseProgram(gui, QStringLiteral("marca"), QStringLiteral("MARCA.O01"));
    gui.start();
    gui.switchOn();  // the first cycle reaches the marker in FB 1
    QVERIFY(Step(gui));
    QVERIFY(gui.action(cmd::kStepByStep)->isChecked());
    gui.tick();
    QCOMPARE(Shown(gui), QStringLiteral("FB 1|2|T  MW  0"));
    QVERIFY(Panel(gui)->breakpointShown());
    QCOMPARE(Panel(gui)->accu1Field()->text(), QStringLiteral("7"));
    QCOMPARE(Step(gui)->size(), StepWindow::kSize);

    PressEnter(gui);
    QCOMPARE(Shown(gui), QStringLiteral("FB 1|3|BE    "));
    QVERIFY(!Panel(gui)->breakpointShown());
    QCOMPARE(gui.memory().flagArea[1], 7);

    // The run button: the next pass closes the window and ends the cycle, the
    // one after stops at the marker again.
    QTest::mouseClick(Panel(gui)->runButton(), Qt::LeftButton);
    gui.tick();
    QVERIFY(!Step(gui));
    QVERIFY(!gui.simulation().StepMode());
    QVERIFY(!gui.action(cmd::kStepByStep)->isChecked());
    gui.tick(2);
    QVERIFY(Step(gui));
    QCOMPARE(Shown(gui), QStringLiteral("FB 1|2|T  MW  0"));
  }

  void enterStepsAndTheFlagsChangeTheNextStatement() {
    Gui gui;
    StepThroughPaso(gui);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|1|U  E  0.0"));
    PressEnter(gui);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|2|=  A  0.0"));
    QVERIFY(Radio(gui, 211)->isChecked());

    // RLO 0 by hand: the assignment writes 0 although E 0.0 is on.
    QTest::mouseClick(Radio(gui, 212), Qt::LeftButton);
    QCOMPARE(gui.memory().rlo, 0);
    QVERIFY(Panel(gui)->hasFocus() || !Panel(gui)->window()->isActiveWindow());
    PressEnter(gui);
    QCOMPARE(gui.memory().outputImage[0] & 1, 0);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|3|L  KF  +12"));

    // The step button does the same as Enter; exactly one statement a step.
    QTest::mouseClick(Panel(gui)->stepButton(), Qt::LeftButton);
    gui.tick(5);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|4|L  KF  +5"));
    QCOMPARE(Panel(gui)->accu1Field()->text(), QStringLiteral("12"));
  }

  void accumulatorFieldsCheckEveryCharacterAndConvertOnAFormatClick() {
    Gui gui;
    StepThroughPaso(gui);
    AccuField* accu1 = Panel(gui)->accu1Field();
    AccuField* accu2 = Panel(gui)->accu2Field();
    accu1->setFocus();

    // Decimal: 12 typed, then "Hex" loads it and shows both fields in hex.
    accu1->clear();
    int beeps = gui.services.beeps;
    QTest::keyClicks(accu1, QStringLiteral("12"));
    QCOMPARE(gui.services.beeps, beeps);
    QTest::keyClick(accu1, Qt::Key_X);  // no decimal digit
    QTest::keyClick(accu1, Qt::Key_Return);
    QCOMPARE(gui.services.beeps, beeps + 2);
    QCOMPARE(accu1->text(), QStringLiteral("12"));
    QTest::mouseClick(Radio(gui, 253), Qt::LeftButton);
    QCOMPARE(gui.memory().accu1, 12);
    QCOMPARE(accu1->text(), QStringLiteral("000C"));
    QCOMPARE(Panel(gui)->format(), StepFormat::Hex);

    // Binary refuses a 2; a short binary text has leading zeros.
    QTest::mouseClick(Radio(gui, 251), Qt::LeftButton);
    QCOMPARE(accu1->text(), QStringLiteral("0000000000001100"));
    accu2->clear();
    beeps = gui.services.beeps;
    QTest::keyClicks(accu2, QStringLiteral("1012"));
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(accu2->text(), QStringLiteral("101"));
    QTest::mouseClick(Radio(gui, 252), Qt::LeftButton);
    QCOMPARE(gui.memory().accu2, 5);
    QCOMPARE(accu2->text(), QStringLiteral("5"));

    // An empty field is no number: the other is stored, the format stays.
    accu1->setText(QStringLiteral("-7"));
    accu2->clear();
    beeps = gui.services.beeps;
    QTest::mouseClick(Radio(gui, 253), Qt::LeftButton);
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(gui.memory().accu1, -7);
    QCOMPARE(gui.memory().accu2, 5);
    QCOMPARE(Panel(gui)->format(), StepFormat::Decimal);
    QVERIFY(Radio(gui, 252)->isChecked());

    // The next step's refresh shows the accumulators again.
    PressEnter(gui);
    QCOMPARE(accu2->text(), QStringLiteral("5"));
    QCOMPARE(accu1->text(), QStringLiteral("-7"));
  }

  // In binary both accumulators show all 16 digits inside their fields, and
  // the fields stay within the window beside each other.
  void binaryAccumulatorsShowAllSixteenDigits() {
    Gui gui;
    StepThroughPaso(gui);
    StepPanel* panel = Panel(gui);
    gui.simulation().SetAccumulators(-1, -32768);
    QTest::mouseClick(Radio(gui, 251), Qt::LeftButton);
    AccuField* fields[] = {panel->accu2Field(), panel->accu1Field()};
    QVERIFY(fields[0]->geometry().right() < fields[1]->geometry().left());
    for (AccuField* field : fields) {
      QCOMPARE(field->text().size(), 16);
      QVERIFY(panel->rect().contains(field->geometry()));
      QStyleOptionFrame option;
      option.initFrom(field);
      option.rect = field->rect();
      option.lineWidth = 0;
      const QRect text = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
      const int needed = field->fontMetrics().horizontalAdvance(field->text()) + 4;  // the edit's own margins
      QVERIFY2(needed <= text.width(), qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(text.width())));
    }
    // Decimal keeps the window's field font.
    QTest::mouseClick(Radio(gui, 252), Qt::LeftButton);
    QCOMPARE(fields[1]->font().pixelSize(), 16);
  }

  void theIndicatorMarksALineTheFileDoesNotMark() {
    Gui gui;
    StepThroughPaso(gui);
    PressEnter(gui);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|2|=  A  0.0"));
    QVERIFY(!Panel(gui)->breakpointShown());
    const int beeps = gui.services.beeps;
    QTest::mouseClick(Panel(gui), Qt::LeftButton, Qt::NoModifier, QPoint(130, 268));
    QCOMPARE(gui.services.beeps, beeps + 1);
    QVERIFY(Panel(gui)->breakpointShown());

    QTest::mouseClick(Panel(gui)->runButton(), Qt::LeftButton);
    gui.tick();
    QVERIFY(!Step(gui));
    gui.tick(2);
    QVERIFY(Step(gui));
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|2|=  A  0.0"));
    QVERIFY(Panel(gui)->breakpointShown());
    QFile file(gui.programPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(";@"));

    // Clicked again, the line runs freely.
    QTest::mouseClick(Panel(gui), Qt::LeftButton, Qt::NoModifier, QPoint(130, 268));
    QVERIFY(!Panel(gui)->breakpointShown());
    QTest::mouseClick(Panel(gui)->runButton(), Qt::LeftButton);
    gui.tick(4);
    QVERIFY(!Step(gui));
  }

  // A failing statement in step mode is reported as in a free cycle and stops
  // the simulation; the window stays. RUN goes on in step mode from the first
  // line, shown before it runs, also after a step pressed while stopped.
  void anErrorInStepMode() {
    Gui gui;
    UseProgram(gui, QStringLiteral("fehler"), QStringLiteral("FEHLER.O01"));
    gui.start();
    gui.switchOn();
    gui.simulation().SetInputChannel(0, 0, true);  // no jump past L MB 300
    gui.window->onCommand(cmd::kStepByStep);
    gui.tick();
    for (int i = 0; i < 5; ++i) PressEnter(gui);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|6|L  MB  300"));
    QCOMPARE(gui.memory().outputImage[1], 255);
    QVERIFY(gui.services.boxes.empty());

    PressEnter(gui);
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("Error 4 en línea nº: 6 del módulo OB1"));
    QVERIFY(gui.services.boxes[0].text.endsWith(QStringLiteral("MARCA fuera de rango")));
    QVERIFY(!gui.simulation().Running());
    QCOMPARE(gui.memory().outputImage[1], 0);
    QVERIFY(Step(gui));
    QVERIFY(gui.simulation().StepMode());
    QTest::mouseClick(Panel(gui)->stepButton(), Qt::LeftButton);
    gui.tick(3);
    QCOMPARE(gui.services.boxes.size(), size_t{1});

    gui.click(Qt::RightButton, kRunStopSwitch);
    gui.simulation().SetInputChannel(0, 0, false);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|1|L  KB  255"));
    gui.tick(3);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|1|L  KB  255"));
    QCOMPARE(gui.memory().resumeLine, 1);
    PressEnter(gui);
    QCOMPARE(Shown(gui), QStringLiteral("OB 1|2|T  AB  0"));

    // Leaving step mode, the program runs freely; E 0.0 off jumps past the fault.
    gui.window->onCommand(cmd::kStepByStep);
    QVERIFY(!Step(gui));
    gui.tick(2);
    QVERIFY(gui.simulation().Running());
    QCOMPARE(gui.memory().outputImage[1], 255);
    QCOMPARE(gui.services.boxes.size(), size_t{1});
  }

  void command214AndLeavingStepMode() {
    Gui gui;
    gui.start();
    QVERIFY(!gui.action(cmd::kStepByStep)->isEnabled());
    gui.switchOn();
    QVERIFY(gui.action(cmd::kStepByStep)->isEnabled());
    QVERIFY(!gui.action(cmd::kStepByStep)->isChecked());

    gui.window->onCommand(cmd::kStepByStep);
    QVERIFY(Step(gui));
    QVERIFY(gui.action(cmd::kStepByStep)->isChecked());
    gui.window->onCommand(cmd::kStepByStep);
    QVERIFY(!Step(gui));
    QVERIFY(!gui.simulation().StepMode());

    // Closing the window by hand leaves step mode; the program runs on.
    gui.window->onCommand(cmd::kStepByStep);
    gui.tick();
    QVERIFY(gui.memory().stepHalt);
    Step(gui)->close();
    QVERIFY(!gui.simulation().StepMode());
    QVERIFY(!gui.memory().stepHalt);
    QVERIFY(!gui.action(cmd::kStepByStep)->isChecked());

    // Opened while the rack is maximised, the window keeps its size and frame.
    gui.window->rackWindow()->showMaximized();
    gui.window->onCommand(cmd::kStepByStep);
    QCoreApplication::processEvents();
    QVERIFY(!Step(gui)->isMaximized());
    QCOMPARE(Step(gui)->size(), StepWindow::kSize);
    gui.window->onCommand(cmd::kStepByStep);

    // Off closes it and greys 214.
    gui.window->onCommand(cmd::kStepByStep);
    gui.window->onCommand(cmd::kSimulationOff);
    QVERIFY(!Step(gui));
    QVERIFY(!gui.simulation().StepMode());
    QVERIFY(!gui.action(cmd::kStepByStep)->isEnabled());
  }
};

ORVEX_GUI_TEST(StepWindowTest);

}  // namespace orvex::test

#include "step_window_test.moc"
