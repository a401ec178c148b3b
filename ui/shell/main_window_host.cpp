// What the Simulation's Host calls come to (FrameHost hands them on): the boxes
// and cursor, the program choice, the step-by-step window and the editors; and
// the rack window following the simulation's rack.
#include <QDir>
#include <QFile>
#include <QMdiArea>

#include "ui/blocks/editor_commands.h"
#include "ui/platform/services.h"
#include "ui/rack/module_commands.h"
#include "ui/rack/rack_window.h"
#include "ui/shell/main_window.h"
#include "ui/shell/server_commands.h"
#include "ui/status/status_commands.h"
#include "ui/step/step_commands.h"

namespace orvex {

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int MainWindow::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  // Qt does not fire a timer again while its own handler is still running, so a
  // box opened by a scan cycle (an error report) would hold the engine ticks
  // back. A relay timer keeps them coming while the box is shown: the first one
  // carries out the stop, and the outputs go dark as the report appears.
  QTimer relay;
  if (inEngineTick_) {
    relay.setInterval(timer2_.interval());
    relay.setTimerType(Qt::PreciseTimer);
    connect(&relay, &QTimer::timeout, this, [this] { simulation_.EngineTick(); });
    relay.start();
  }
  return services_.messageBox(this, Utf8(text), Utf8(caption), style);
}

int MainWindow::StatementErrorBox(std::string_view text, std::string_view caption) {
  return MessageBox(text, caption, mb::kOk | mb::kFixedFirstLine);
}

void MainWindow::Beep() { services_.beep(); }

void MainWindow::SetWaitCursor(bool on) { services_.setWaitCursor(on); }

void MainWindow::StateChanged() { updateMenus(); }

bool MainWindow::ChooseProgramFile(std::string& path) {
  QString chosen;
  if (!presetProgram_.isEmpty()) {
    chosen = presetProgram_;
    presetProgram_.clear();
  } else {
    const QStringList filters = {QStringLiteral("Módulos OB 1 (*.O01 *.o01)"),
                                 QStringLiteral("Módulos PB 1 (*.P01 *.p01)")};
    // The dialog opens in the program's folder, the current directory of the
    // simulation, as it would once the last choice had moved there.
    chosen = QDir(QFile::decodeName(simulation_.Directory().string().c_str())).absolutePath();
    if (!services_.openFile(this, QStringLiteral("Abrir"), filters, chosen)) return false;
  }
  path = QFile::encodeName(chosen).toStdString();
  return true;
}

void MainWindow::followRack() {
  simulation_.AddEventObserver(SimEvent::RackOpened, [this](Simulation&, int) { openRack(); });
  simulation_.AddEventObserver(SimEvent::RackClosed, [this](Simulation&, int) { closeRack(); });
  simulation_.AddEventObserver(SimEvent::RackChanged, [this](Simulation&, int) {
    if (rack_) rack_->repaintAll();
  });
  simulation_.AddEventObserver(SimEvent::PanelsClosed, [this](Simulation&, int slot) {
    if (rack_) rack_->closePanels(slot);
  });
  simulation_.AddTickObserver(TickPoint::AfterPass, [this](Simulation&) {
    if (rack_) rack_->refresh();
  });
}

void MainWindow::openRack() {
  if (rack_) rack_->closeFromProgram();
  auto* rack = new RackWindow(simulation_, services_, settings_.rack);
  rack->setWindowTitle(QString::fromStdString(simulation_.ProgramName()));
  mdi_->addSubWindow(rack);
  rack->placeAtSettings();
  connect(rack, &RackWindow::closedByUser, this, &MainWindow::rackClosedByUser);
  connect(rack->view(), &RackView::moduleDialogRequested, this,
          [this](int slot) { moduleCommands_->rackDoubleClick(slot); });
  rack_ = rack;
  rack->show();
  // A first start has no place for the rack yet: the stored default would show
  // a corner of the CPU. From then on the rack records its own place.
  if (!rackPlaceStored_) rack->placeToShowAll(mdi_->viewport()->size());
  rackPlaceStored_ = true;
}

void MainWindow::closeRack() {
  if (!rack_) return;
  RackWindow* rack = rack_;
  rack_ = nullptr;
  rack->closeFromProgram();
}

void MainWindow::rackClosedByUser() {
  rack_ = nullptr;
  simulation_.RackClosedByUser();
}

void MainWindow::StepModeChanged(bool on) {
  if (on)
    stepCommands_->open();
  else
    stepCommands_->close();
}

// Block editors

std::vector<EditorText> MainWindow::EditorTexts() { return editors_->editorTexts(); }
int MainWindow::EditorCount() { return editors_->editorCount(); }
void MainWindow::MinimizeEditors() { editors_->minimizeEditors(); }
void MainWindow::SetEditorText(const std::string& fileName, const std::string& text) {
  editors_->setEditorText(fileName, text);
}
void MainWindow::ShowStatementLine(char blockType, int blockNumber, int line) {
  editors_->showStatementLine(blockType, blockNumber, line);
}

}  // namespace orvex
