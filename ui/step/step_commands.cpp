/*
 * Ties the step-by-step command to the window that shows where the program stands. The command
 * only toggles step mode in the simulation; the window appears and goes through open() and
 * close(), so it follows the mode and not the click. A close by the user runs the other way and
 * ends the mode.
 */
#include "ui/step/step_commands.h"

#include <QMdiArea>

#include "ui/platform/commands.h"

namespace orvex {

StepCommands::StepCommands(Simulation& simulation, Services& services, QMdiArea* mdi)
    : simulation_(simulation), services_(services), mdi_(mdi) {
  haltObserver_ = simulation_.AddEventObserver(SimEvent::StepHalted,
                                               [this](Simulation&, int) { refresh(); });
}

StepCommands::~StepCommands() {
  simulation_.RemoveEventObserver(haltObserver_);
  // The window belongs to the MDI area; it must not report its close to a
  // simulation that is going away.
  if (step_) step_->closeFromProgram();
}

bool StepCommands::handleCommand(int number) {
  if (number != cmd::kStepByStep) return false;
  // With no program loaded the command still counts as handled and nothing toggles.
  if (simulation_.Loaded()) simulation_.ToggleStepMode();
  return true;
}

std::optional<CommandState> StepCommands::commandState(int number) const {
  if (number != cmd::kStepByStep) return std::nullopt;
  return CommandState{simulation_.Loaded(), simulation_.StepMode()};
}

void StepCommands::open() {
  if (step_) step_->closeFromProgram();
  auto* step = new StepWindow(simulation_, services_);
  mdi_->addSubWindow(step);
  step->setFixedSize(StepWindow::kSize);
  QObject::connect(step, &StepWindow::closedByUser, step, [this] { closedByUser(); });
  step_ = step;
  step->show();
  step->panel()->setFocus();
}

void StepCommands::close() {
  if (!step_) return;
  StepWindow* step = step_;
  step_ = nullptr;
  step->closeFromProgram();
}

void StepCommands::refresh() {
  if (step_) step_->refresh();
}

// step_ is cleared before the mode is toggled, so a close() that the toggle brings about finds no
// window and returns at once.
void StepCommands::closedByUser() {
  step_ = nullptr;
  if (simulation_.StepMode()) simulation_.ToggleStepMode();
}

}  // namespace orvex
