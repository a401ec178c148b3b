// The rack's refresh as the core does it: which LEDs, switches, analog displays
// and bars of the shown slots changed since the rack last showed them. The shadow
// copies of the process images remember what is shown; this is the only code
// that writes them for the rack, so the window only draws what it is handed.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "memory/plc_memory.h"
#include "rack/rack_model.h"
#include "rack/slot_table.h"

namespace orvex {

struct SlotChanges {
  int slot = 0;
  int kind = 0;
  int param = 0;
  // Digital modules: the channels' byte and the channels to draw again.
  uint8_t digitalValue = 0;
  uint8_t digitalChanged = 0;
  // Analog modules: the channels whose display (and bar) to draw again.
  std::array<std::optional<AnalogInputReading>, RackModel::kMaxInputChannels> inputs;
  std::array<std::optional<AnalogOutputReading>, 2> outputs;
};

struct RackChanges {
  bool complete = false;  // everything is to be drawn
  bool running = false;   // the CPU's RUN/STOP state
  std::vector<SlotChanges> slots;  // shown slots 0..lastRackSlot with a module
};

// A complete refresh forgets what was shown (the shadow copies start from 0) and
// hands over every module; otherwise only what changed. The analog input panels
// of configured slots are created in the model as they are met, and their words
// are written into the input image first when the rack is open.
RackChanges RefreshRackImages(PlcMemory& mem, const SlotTable& slots, RackModel& rack, bool complete);

// The input shadow words of the analog channels the rack writes: the words it
// last wrote, which RUN after STOP restores. A shown rack has them from its
// refresh already; a rack that is never drawn (the headless runner) gets them
// here, after every tick.
void KeepAnalogInputShadow(PlcMemory& mem, const SlotTable& slots, const RackModel& rack);

}  // namespace orvex
