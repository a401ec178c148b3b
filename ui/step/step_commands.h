// Command 214 "&Paso a Paso" and the step-by-step window it opens: the
// frame-level target of the step subsystem. The simulation opens, refreshes and
// closes the window through the main window's Host calls, which end here.
#pragma once

#include <QPointer>

#include "ui/step/step_window.h"
#include "ui/platform/command_target.h"

class QMdiArea;

namespace orvex {

class StepCommands : public CommandTarget {
 public:
  // The window opens in mdi.
  StepCommands(Simulation& simulation, Services& services, QMdiArea* mdi);
  ~StepCommands() override;

  // 214 opens the window or closes it; enabled while a program is loaded,
  // checked while in step mode.
  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  // Step mode entered and left (Host::StepModeChanged); the window shows the
  // next statement whenever the simulation halts on it (SimEvent::StepHalted).
  void open();
  void close();
  void refresh();

  StepWindow* window() const { return step_; }

 private:
  void closedByUser();

  Simulation& simulation_;
  Services& services_;
  QMdiArea* mdi_;
  QPointer<StepWindow> step_;
  int haltObserver_ = 0;
};

}  // namespace orvex
