#include "ui/rack/module_commands.h"

#include <vector>

#include "simulation/simulation.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"
#include "rack/module_choice.h"

namespace orvex {

bool ModuleCommands::handleCommand(int number) {
  if (number == cmd::kDigitalModule)
    runDialogs(true, true);
  else if (number == cmd::kAnalogModule)
    runDialogs(false, true);
  else
    return false;
  return true;
}

std::optional<CommandState> ModuleCommands::commandState(int number) const {
  if (number == cmd::kDigitalModule || number == cmd::kAnalogModule) return CommandState{};
  return std::nullopt;
}

void ModuleCommands::rackDoubleClick(int slot) {
  const int kind = simulation_.Slots().entries[static_cast<size_t>(slot)].kind;
  const bool digital = kind == 0 || (kind >= 11 && kind <= 29);
  exchange_.slot = slot;
  exchange_.kind = digital ? ModuleExchange::kSwitchToDigital : ModuleExchange::kSwitchToAnalog;
  runDialogs(digital, false);
}

// Ended with OK only when the dialog accepted itself: its OK has set the result.
bool ModuleCommands::runDialog(bool digital) {
  const auto accepted = [this](QDialog& dialog) {
    return services_.execDialog(dialog) == QDialog::Accepted && dialog.result() == QDialog::Accepted;
  };
  if (digital) {
    DigitalModuleDialog dialog(simulation_, services_, exchange_, parent_);
    return accepted(dialog);
  }
  AnalogModuleDialog dialog(simulation_, services_, exchange_, parent_);
  return accepted(dialog);
}

// "Analógico" in the digital dialog empties the slot at once, without a store.
// Every slot emptied so that no module is stored into it afterwards (the analog
// dialog cancelled, or another slot chosen there) is stored empty as well, with
// its param as it was: its panels close and the rack shows it at once.
void ModuleCommands::runDialogs(bool digital, bool fromCommand) {
  std::vector<int> emptied;
  int stored = -1;
  for (;;) {
    if (fromCommand) exchange_.kind = 0;
    if (!runDialog(digital)) break;
    if (exchange_.kind >= 0) {
      if (const auto module = DialogModule(exchange_.slot, exchange_.kind, exchange_.param)) {
        simulation_.StoreSlot(exchange_.slot, module->kind, module->param);
        stored = exchange_.slot;
      }
      break;
    }
    if (digital && exchange_.kind == ModuleExchange::kSwitchToAnalog)
      emptied.push_back(exchange_.slot);
    digital = exchange_.kind == ModuleExchange::kSwitchToDigital;
  }
  for (const int slot : emptied)
    if (slot != stored)
      simulation_.StoreSlot(slot, 0, simulation_.Slots().entries[static_cast<size_t>(slot)].param);
}

}  // namespace orvex
