// "Configuración Status": the grid selectors that refuse more than 50 cells,
// the server's menu text that follows at once, Cancel that gives everything
// back, OK that rebuilds a status window whose grid changed.
#include <QLabel>
#include <QScrollBar>

#include "gui_test_class.h"
#include "ui/status/status_config_dialog.h"
#include "status_fixture.h"

namespace orvex::test {

namespace {

using S = StatusConfigDialog;

// Runs command 407 with a script that works the dialog, then OK or Cancel.
void Configure(Gui& gui, std::function<void(S&)> work, bool ok = true) {
  // The script calls neither accept() nor reject(): the code it returns stands for the button, and
  // the command acts on that. The dialog runs inside onCommand, so the script has to be queued
  // first.
  gui.services.dialogScripts.push_back([work, ok](QDialog& d) {
    work(static_cast<S&>(d));
    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  gui.window->onCommand(cmd::kStatusPort);
}

}  // namespace

class StatusConfigDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Starts exactly at the limit, 10 rows × 5 columns = 50 cells, so one more row would make 55.
  void aGridBeyondFiftyCellsIsRefused() {
    const std::string settings = StatusSettings(10, 5);
    Gui gui(settings.c_str());
    gui.start();
    Configure(gui, [&](S& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Configuración Status"));
      QScrollBar* rows = d.selector(S::PcRows);
      rows->setValue(11);
      // The refused row reaches neither the settings nor the text, but the scroll bar keeps the
      // position 11 and takes it as its new maximum.
      QCOMPARE(gui.window->settings().pcRows, 10);
      QCOMPARE(d.valueText(S::PcRows)->text(), QStringLiteral("10"));
      QCOMPARE(rows->maximum(), 11);  // the thumb stays at the end
      QCOMPARE(rows->value(), 11);
      // 9 × 5 = 45 cells fit, so the move counts and the full range up to 50 comes back.
      rows->setValue(9);
      QCOMPARE(gui.window->settings().pcRows, 9);
      QCOMPARE(d.valueText(S::PcRows)->text(), QStringLiteral("9"));
      QCOMPARE(rows->maximum(), 50);
      // the controller's grid is checked against its own columns
      d.selector(S::AgColumns)->setValue(6);
      // 10 rows × 6 columns would be 60 cells, so the 5 stays; 4 columns make 40 and are taken.
      QCOMPARE(gui.window->settings().agColumns, 5);
      d.selector(S::AgColumns)->setValue(4);
      QCOMPARE(gui.window->settings().agColumns, 4);
    });
    QCOMPARE(gui.window->settings().pcRows, 9);
  }

  void theServerTextFollowsAndCancelGivesEverythingBack() {
    const std::string settings = StatusSettings(2, 2);
    Gui gui(settings.c_str());
    gui.start();
    Configure(
        gui,
        [&](S& d) {
          // The moves below write to the live settings and the menu while the dialog is still
          // open, so Cancel has to put each of them back and not merely drop them.
          d.selector(S::Server)->setValue(3);
          QCOMPARE(d.valueText(S::Server)->text(), QStringLiteral("NDDE"));
          QCOMPARE(gui.action(cmd::kServer)->text(), QStringLiteral("Servidor NDDE"));
          d.selector(S::Port)->setValue(4);
          QCOMPARE(d.valueText(S::Port)->text(), QStringLiteral("4"));
          d.selector(S::PcColumns)->setValue(7);
          d.selector(S::AgRows)->setValue(1);
          QCOMPARE(gui.window->settings().serialPort, 4);
        },
        false);
    const Settings& s = gui.window->settings();
    // The values from before the dialog, including the grid entries changed without a check inside
    // the script.
    QCOMPARE(s.serverKind, 1);
    QCOMPARE(s.serialPort, 1);
    QCOMPARE(s.pcColumns, 2);
    QCOMPARE(s.agRows, 2);
    QCOMPARE(gui.action(cmd::kServer)->text(), QStringLiteral("Servidor DDE"));
  }

  void okRebuildsOnlyAWindowWhoseGridChanged() {
    const std::string settings = StatusSettings(2, 2, "StatusSt4=MB 9.0\r\n");
    Gui gui(settings.c_str());
    gui.start();
    gui.window->onCommand(cmd::kStatus);
    // A QPointer turns null when its window is destroyed, which is how the test tells a rebuilt
    // window from a kept one.
    QPointer<PcStatusWindow> pc = gui.window->statusCommands().pcWindow();
    Configure(gui, [](S& d) {
      d.selector(S::Port)->setValue(2);
      d.selector(S::Server)->setValue(2);
    });
    // Carries out any pending deletion first: a window wrongly marked for rebuilding would be gone
    // before the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(gui.window->statusCommands().pcWindow(), pc.data());
    QCOMPARE(pc->windowTitle(), QStringLiteral("Status simulación"));

    // Changed by hand just before the rebuild, so the new window can show Z in cell 3 only if the
    // old one's cells were saved.
    pc->cell(3)->selector(0)->setValue(static_cast<int>(OperandKind::Z));
    Configure(gui, [](S& d) { d.selector(S::PcColumns)->setValue(3); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pc);
    PcStatusWindow* rebuilt = gui.window->statusCommands().pcWindow();
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->windowTitle(), QStringLiteral("Status"));
    // 2 rows × 3 columns. The caption also tells the windows apart: "Status" after a rebuild,
    // "Status simulación" when opened by the command.
    QCOMPARE(rebuilt->cellCount(), 6);
    // the cells were saved on the way and come back
    QCOMPARE(rebuilt->cell(3)->ref().kind, OperandKind::Z);
    QCOMPARE(OperandText(rebuilt->cell(4)->ref()), std::string("MB 9.0"));
    QCOMPARE(gui.window->mdiArea()->subWindowList().size(), qsizetype{1});
  }

  void theControllerWindowIsRebuiltStoppedAndSaved() {
    const std::string settings = StatusSettings(1, 1);
    Gui gui(settings.c_str());
    gui.start();
    auto scripted = std::make_unique<ScriptedControllerStatus>();
    ScriptedControllerStatus* link = scripted.get();
    gui.window->statusCommands().setControllerLink(std::move(scripted));
    gui.window->onCommand(cmd::kAgStatus);
    AgStatusWindow* ag = gui.window->statusCommands().agWindow();
    QTest::mouseClick(ag->cell(1), Qt::LeftButton, Qt::NoModifier, QPoint(150, 84));
    gui.tick();
    QVERIFY(!gui.simulation().StartRefusal().empty());
    Configure(gui, [](S& d) { d.selector(S::AgRows)->setValue(2); });
    // Acquisition does not carry over to the new window, even though it was running and only the
    // grid changed.
    QVERIFY(gui.simulation().StartRefusal().empty());
    QCOMPARE(link->calls.back(), std::string("Abort"));  // the new window's cells
    // Looked for anywhere in the record, because the old window's Stop comes before the Abort
    // checked above.
    QVERIFY(std::find(link->calls.begin(), link->calls.end(), "Stop") != link->calls.end());
    AgStatusWindow* rebuilt = gui.window->statusCommands().agWindow();
    QCOMPARE(rebuilt->cellCount(), 2);
    QCOMPARE(rebuilt->windowTitle(), QStringLiteral("Status"));
    // The settings named no operand for this cell, so the entry was written by the rebuild, with
    // the operand an unnamed cell starts on.
    QCOMPARE(gui.window->profile().GetString("VentanaStatusAG", "StatusSt1", ""),
             std::string("E 0.0"));
  }
};

ORVEX_GUI_TEST(StatusConfigDialogTest);

}  // namespace orvex::test

#include "status_config_dialog_test.moc"
