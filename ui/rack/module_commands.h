// Commands 401 "Módulo &Digital" and 402 "Módulo &Analógico", and the rack's
// double-click on a slot: the frame-level target of the module dialogs. Each
// runs the dialogs, follows their hand-over from one to the other, and stores
// the module chosen through the simulation (which closes the slot's panels,
// recomputes the rack's extent and repaints it).
#pragma once

#include "ui/platform/command_target.h"
#include "ui/rack/module_dialogs.h"

namespace orvex {

class ModuleCommands : public CommandTarget {
 public:
  // The dialogs open over dialogParent.
  ModuleCommands(Simulation& simulation, Services& services, QWidget* dialogParent)
      : simulation_(simulation), services_(services), parent_(dialogParent) {}

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  // A double-click on slot b of the rack: the digital dialog for an empty or
  // digital slot, the analog one otherwise.
  void rackDoubleClick(int slot);

  const ModuleExchange& exchange() const { return exchange_; }

 private:
  // Runs the dialogs from the first one until one ends with Cancel or with a
  // module. fromCommand: each dialog starts as its command runs it, with the
  // result kind 0; from the rack the kind it was given stays.
  void runDialogs(bool digital, bool fromCommand);
  bool runDialog(bool digital);

  Simulation& simulation_;
  Services& services_;
  QWidget* parent_;
  ModuleExchange exchange_;
};

}  // namespace orvex
