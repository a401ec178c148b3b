// Which module a module dialog stores for a choice of kind and parameter, shared
// by the dialogs of the desktop program and by orvex-run's "config" command.
#pragma once

#include <optional>

#include "rack/slot_table.h"

namespace orvex {

// The module a dialog stores for a kind and parameter it can be given: digital
// modules with an LED colour 1..5, analog inputs with 1, 2 or 4 channels (a PT 100
// input keeps at most 2), analog outputs always with 2, whatever count is chosen.
// Kind 0 empties the slot. nullopt for anything the dialogs do not offer, or an
// analog module above slot 7.
std::optional<SlotEntry> DialogModule(long slot, long kind, long param);

}  // namespace orvex
