// The controller's status window against a scripted link and against no
// controller at all: the request names, acquisition on and off, the caption,
// every failure and refusal, forcing through the link.
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "gui_test_class.h"
#include "ui/status/force_dialog.h"
#include "status_fixture.h"

namespace orvex::test {

namespace {

// Lies inside a cell's value display, where the right clicks that force a value and the
// double-click are aimed; kGround lies outside it.
constexpr QPoint kDisplayPoint(80, 45);
constexpr QPoint kGround(150, 88 - 4);  // a corner of the cell away from its controls

// Cell 1 is given a format and the others none. The same settings thus cover both cases: 4660 must
// show as 1234 in cell 1, while -2 shows as plain decimal in cell 2.
const char* const kCells =
    "StatusSt1=MW 10.0\r\nStatusCode1=Hex\r\nStatusSt2=DW 12.3\r\nStatusSt3=E 5.3\r\n"
    "StatusSt4=MB 7\r\n";

// A 2 × 2 controller window's settings, the main window running on them, and a scripted link that
// records its calls. The link goes in before open(), so the calls made while the window opens are
// recorded too.
struct AgGui {
  AgGui() : settings(StatusSettings(2, 2, kCells, "VentanaStatusAG")), gui(settings.c_str()) {
    gui.start();
    auto scripted = std::make_unique<ScriptedControllerStatus>();
    // The raw pointer has to be taken before the move, which leaves scripted empty. From then on
    // the status commands own the link and this pointer only observes it.
    link = scripted.get();
    gui.window->statusCommands().setControllerLink(std::move(scripted));
  }
  // Gives the window already open when there is one, and null when the command is refused.
  AgStatusWindow* open() {
    gui.window->onCommand(cmd::kAgStatus);
    return gui.window->statusCommands().agWindow();
  }
  // Cells are numbered from 1. With its defaults this is a left click on the ground, which
  // switches acquisition on or off.
  void click(AgStatusWindow* w, int index, Qt::MouseButton button = Qt::LeftButton,
             QPoint at = kGround) {
    QTest::mouseClick(w->cell(index), button, Qt::NoModifier, at);
  }

  // Must stay declared before gui: members are initialised in the order of declaration, and gui is
  // built from this string's c_str().
  std::string settings;
  Gui gui;
  ScriptedControllerStatus* link = nullptr;
};

}  // namespace

// The slots read the state of acquisition through StartRefusal(): it holds a text while
// acquisition is on, because the simulation may not start then, and is empty once acquisition is
// off. The caption follows only at a tick, so the two can differ in between.
class AgStatusWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void withoutAControllerAcquisitionSwitchesItselfOff() {
    Gui gui;
    gui.start();
    gui.window->onCommand(cmd::kAgStatus);
    AgStatusWindow* status = gui.window->statusCommands().agWindow();
    QVERIFY(status);
    QCOMPARE(status->windowTitle(), QStringLiteral("Status AG"));
    gui.tick();
    QCOMPARE(status->windowTitle(), QStringLiteral("STATUS AG : OFF"));
    QTest::mouseClick(status->cell(1), Qt::LeftButton, Qt::NoModifier, kGround);
    // The click alone switches acquisition on. That there is no controller shows only when the
    // next tick tries to use it.
    QVERIFY(!gui.simulation().StartRefusal().empty());
    gui.tick();
    QVERIFY(gui.simulation().StartRefusal().empty());
    QCOMPARE(status->windowTitle(), QStringLiteral("STATUS AG : OFF"));
    QVERIFY(gui.services.boxes.empty());  // silently
  }

  void readsTheCellsOperandsFromTheController() {
    AgGui g;
    AgStatusWindow* status = g.open();
    // The link is keyed by padded names, not by the text in the settings: MW 10.0 is asked for as
    // "MW 010" and E 5.3 as "E  005.3", with two spaces and the number in three digits.
    g.link->values = {{"MW 010", 4660}, {"DW 012.003", -2}, {"E  005.3", 1}, {"MB 007", 163}};
    g.click(status, 1);
    QCOMPARE(status->windowTitle(), QStringLiteral("Status AG"));  // until the next tick
    g.gui.tick();
    QCOMPARE(status->windowTitle(), QStringLiteral("STATUS AG : ON"));
    // Four Aborts, as many as the grid has cells, come before anything is started. The first tick
    // then both sends the list, on port 1, and reads it.
    QCOMPARE(g.link->calls, (std::vector<std::string>{"Abort", "Abort", "Abort", "Abort",
                                                      "Start 1", "Read"}));
    // Compares the first four names only, so the list has to hold at least four and whatever
    // follows them is not checked.
    QCOMPARE(std::vector<std::string>(g.link->startedNames.begin(), g.link->startedNames.begin() + 4),
             (std::vector<std::string>{"MW 010", "DW 012.003", "E  005.3", "MB 007"}));
    // DisplayMismatch answers an empty string when the display shows the text. 4660 is 1 × 4096 +
    // 2 × 256 + 3 × 16 + 4, hence 1234 in hex.
    QVERIFY(DisplayMismatch(*status->cell(1), "1234").isEmpty());
    QVERIFY(DisplayMismatch(*status->cell(2), "-2").isEmpty());
    QVERIFY(DisplayMismatch(*status->cell(3), "1").isEmpty());
    g.gui.tick();  // the list goes once; then every tick reads
    QCOMPARE(g.link->calls.back(), std::string("Read"));
    QCOMPARE(std::count(g.link->calls.begin(), g.link->calls.end(), "Start 1"), 1);

    // A second Status while the window is open does nothing: the same window
    // goes on reading, nothing is sent again and nothing is said.
    const size_t calls = g.link->calls.size();
    // The same pointer has to come back: a second window would begin with its own cells and its
    // own list.
    QCOMPARE(g.open(), status);
    QCOMPARE(g.gui.window->mdiArea()->subWindowList().size(), qsizetype{1});
    QVERIFY(!g.gui.simulation().StartRefusal().empty());
    QCOMPARE(g.link->calls.size(), calls);
    QVERIFY(g.gui.services.boxes.empty());
    g.gui.tick();
    QCOMPARE(g.link->calls.back(), std::string("Read"));
    QCOMPARE(status->windowTitle(), QStringLiteral("STATUS AG : ON"));

    // a radio changes the text at the next read
    status->cell(4)->radio(DisplayFormat::Binary)->click();
    g.gui.tick();
    QVERIFY(DisplayMismatch(*status->cell(4), "10100011").isEmpty());

    // a selector stops acquisition and the next start sends the new list
    status->cell(1)->selector(1)->setValue(11);
    // No tick lies between the move and this check: the selector itself sends the Stop. Otherwise
    // the link would go on answering for MW 010 while the cell already names MW 011.
    QVERIFY(g.gui.simulation().StartRefusal().empty());
    QCOMPARE(g.link->calls.back(), std::string("Stop"));
    g.click(status, 1);
    g.gui.tick();
    QCOMPARE(g.link->startedNames[0], std::string("MW 011"));

    // another click switches it off
    g.click(status, 2);
    QVERIFY(g.gui.simulation().StartRefusal().empty());
    QCOMPARE(g.link->calls.back(), std::string("Stop"));
  }

  void aFailingLinkSwitchesOffAndTheNextClickTriesAgain() {
    // The first pass fails when the list is sent, the second only at the read after a Start that
    // worked. Both must end in the same state.
    for (const bool failStart : {true, false}) {
      AgGui g;
      AgStatusWindow* status = g.open();
      g.link->failStart = failStart;
      g.link->failRead = !failStart;
      g.click(status, 1);
      g.gui.tick();
      QVERIFY(g.gui.simulation().StartRefusal().empty());
      QCOMPARE(status->windowTitle(), QStringLiteral("STATUS AG : OFF"));
      // A failure ends with Abort, where the user's own switching off ends with Stop.
      QCOMPARE(g.link->calls.back(), std::string("Abort"));
      // The list has to count as changed again, or the next start would skip sending it and read
      // from a link that holds none.
      QVERIFY(status->listChanged());
      g.link->failStart = g.link->failRead = false;
      g.click(status, 1);
      g.gui.tick();
      QVERIFY(!g.gui.simulation().StartRefusal().empty());
      // One Start from the failed attempt and one from the retry. The link records a Start even
      // when it fails, so the count is 2 in both passes.
      QCOMPARE(std::count(g.link->calls.begin(), g.link->calls.end(), "Start 1"), 2);
    }
  }

  void refusedWhileTheSimulationRuns() {
    AgGui g;
    AgStatusWindow* status = g.open();
    // The window is opened before the simulation starts, because afterwards the command would be
    // refused and there would be no cell to click.
    g.gui.switchOn();
    g.click(status, 1);
    QCOMPARE(g.gui.services.boxes.size(), size_t{1});
    QCOMPARE(g.gui.services.boxes[0].text,
             QStringLiteral("No se puede obtener el Status\r\ndel Zizizezu mientas se ejecute\r\n"
                            "la simulacion en el ordenador"));
    QCOMPARE(g.gui.services.boxes[0].caption, QStringLiteral("¡ A V I S O !"));
    QCOMPARE(g.gui.services.boxes[0].style, mb::kOk | mb::kIconInformation);
    g.gui.tick();
    QCOMPARE(status->windowTitle(), QStringLiteral("STATUS AG : OFF"));

    // the command itself is refused while running, and opens nothing
    status->close();
    // Deferred deletion waits for an event loop that does not run here, so it is delivered by
    // hand; the closed window cannot linger into the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g.gui.window->onCommand(cmd::kAgStatus);
    QVERIFY(!g.gui.window->statusCommands().agWindow());
    QVERIFY(!g.gui.window->statusCommands().agStatusOpen());
    // Differs from the click's message only in the capital of "Ordenador", so the exact text also
    // tells which of the two refusals answered.
    QCOMPARE(g.gui.services.boxes.back().text,
             QStringLiteral("No se puede obtener el Status\r\ndel Zizizezu mientas se ejecute\r\n"
                            "la simulacion en el Ordenador"));
  }

  void whileAcquiringTheSimulationDoesNotStart() {
    AgGui g;
    AgStatusWindow* status = g.open();
    g.click(status, 1);
    g.gui.services.paths.push_back(g.gui.programPath);
    g.gui.window->onCommand(cmd::kSimulationOn);
    // No tick has passed since the click: acquisition bars the simulation from the click on, not
    // from the first read.
    QVERIFY(!g.gui.memory().simulationRunning);
    QCOMPARE(g.gui.services.boxes.back().caption, QStringLiteral("¡ A V I S O !"));
    QVERIFY(!g.gui.simulation().StartRefusal().empty());
  }

  void rightClickForcesThroughTheLinkButNeverABitOrATimer() {
    AgGui g;
    AgStatusWindow* status = g.open();
    g.link->values = {{"MB 007", 42}};
    g.click(status, 1);
    g.gui.tick();

    // Beeps are compared with a count taken just before, so earlier ones do not matter.
    const int beeps = g.gui.services.beeps;
    g.click(status, 3, Qt::RightButton, kDisplayPoint);  // E 5.3
    QCOMPARE(g.gui.services.beeps, beeps + 1);
    QCOMPARE(g.gui.services.boxes.back().text, QStringLiteral("Forzado de BIT NO Permitido"));
    QCOMPARE(g.gui.services.boxes.back().caption, QStringLiteral("AVISO"));
    QVERIFY(!g.gui.simulation().StartRefusal().empty());

    QString shownValue;
    // Starts as true so that the check fails if the dialog's script never runs.
    bool activeMeanwhile = true;
    // Queued before the click, because the dialog opens and closes inside it.
    g.gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& force = static_cast<ForceDialog&>(d);
      shownValue = force.currentLabel()->text();
      // Sampled while the dialog is open: acquisition has to pause for the forcing and come back
      // afterwards.
      activeMeanwhile = !g.gui.simulation().StartRefusal().empty();
      force.edit()->setText(QStringLiteral("200"));
      force.accept();
      return force.result();
    });
    g.click(status, 4, Qt::RightButton, kDisplayPoint);  // MB 7
    QCOMPARE(shownValue, QStringLiteral("42"));            // the value the controller gave
    QVERIFY(!activeMeanwhile);
    QCOMPARE(g.link->forced.size(), size_t{1});
    QCOMPARE(g.link->forced[0].name, std::string("MB 007"));
    QCOMPARE(g.link->forced[0].value, 200.0);
    QVERIFY(!g.gui.simulation().StartRefusal().empty());  // on again, with the list sent anew
    QVERIFY(status->listChanged());
    // Byte 7 of the flags is where the simulation keeps its own MB 7.
    QCOMPARE(g.gui.memory().flagArea[7], 0);  // the simulated memory is not touched

    // a double-click only beeps; a right click outside the display does nothing
    const int before = g.gui.services.beeps;
    const size_t boxes = g.gui.services.boxes.size();
    QTest::mouseDClick(status->cell(4), Qt::LeftButton, Qt::NoModifier, kDisplayPoint);
    g.click(status, 3, Qt::RightButton, kGround);
    QCOMPARE(g.gui.services.boxes.size(), boxes);
    QVERIFY(g.gui.services.beeps > before);
  }

  // "Status / Puerto COM" changed while the window is open: the running
  // acquisition moves to the new port at the next tick, forcing goes there too.
  void aChangedPortTakesEffectWithoutReopening() {
    AgGui g;
    AgStatusWindow* status = g.open();
    g.click(status, 1);
    g.gui.tick();
    // Emptied so that the next comparison sees only what the change of port causes.
    g.link->calls.clear();
    g.gui.window->settings().serialPort = 3;
    g.gui.tick();
    // The tick notices the new port by itself and sends the list there before it reads; no Stop
    // and no click are needed.
    QCOMPARE(g.link->calls, (std::vector<std::string>{"Start 3", "Read"}));
    g.gui.tick();
    QCOMPARE(g.link->calls.back(), std::string("Read"));
    QCOMPARE(std::count(g.link->calls.begin(), g.link->calls.end(), std::string("Start 3")), 1);

    g.gui.services.dialogScripts.push_back([](QDialog& d) {
      auto& force = static_cast<ForceDialog&>(d);
      force.edit()->setText(QStringLiteral("5"));
      force.accept();
      return force.result();
    });
    g.click(status, 4, Qt::RightButton, kDisplayPoint);  // MB 7
    // Searched for anywhere in the record, since forcing also pauses and resumes acquisition and
    // other calls may follow it.
    QVERIFY(std::find(g.link->calls.begin(), g.link->calls.end(), std::string("Force MB 007 = 5 on 3")) !=
            g.link->calls.end());
  }

  void cursorsFollowAcquisition() {
    AgGui g;
    AgStatusWindow* status = g.open();
    AgStatusCell* cell = status->agCell(1);
    QTest::mouseMove(cell, kDisplayPoint);
    const QCursor jack = cell->cursor();
    g.click(status, 1);
    // One pixel further than before, so that the pointer really moves and the cell can choose its
    // cursor again.
    QTest::mouseMove(cell, kDisplayPoint + QPoint(1, 0));
    const QCursor scissors = cell->cursor();
    // Both are compared because two cursors made from pictures share one shape, while standard
    // shapes have no picture to tell them apart.
    QVERIFY(jack.pixmap().toImage() != scissors.pixmap().toImage() ||
            jack.shape() != scissors.shape());
    // Acquisition is still on here, yet away from the display the scissors must not show.
    QTest::mouseMove(cell, kGround);
    QVERIFY(cell->cursor().pixmap().toImage() != scissors.pixmap().toImage() ||
            cell->cursor().shape() != scissors.shape());
  }

  void closingStopsAndKeepsTheCells() {
    AgGui g;
    AgStatusWindow* status = g.open();
    g.click(status, 1);
    g.gui.tick();
    status->cell(2)->radio(DisplayFormat::Hex)->click();
    status->close();
    QVERIFY(g.gui.simulation().StartRefusal().empty());
    QVERIFY(!g.gui.window->statusCommands().agStatusOpen());
    QCOMPARE(g.link->calls.back(), std::string("Stop"));
    ProfileFile& profile = g.gui.window->profile();
    QCOMPARE(profile.GetString("VentanaStatusAG", "StatusSt2", ""), std::string("DW 12.3"));
    // kCells gives cell 2 no format, so this entry can only come from the radio clicked above.
    QCOMPARE(profile.GetString("VentanaStatusAG", "StatusCode2", ""), std::string("Hex"));
    g.gui.window->onCommand(cmd::kAgStatus);  // opens again
    QVERIFY(g.gui.window->statusCommands().agWindow());
  }
};

ORVEX_GUI_TEST(AgStatusWindowTest);

}  // namespace orvex::test

#include "ag_status_window_test.moc"
