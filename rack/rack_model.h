// The rack's state and arithmetic that the rack window draws from: the analog
// input and output conversions, the segment bars, where a mouse position falls,
// the scroll ranges, and the analog input panels with their scroll positions.
//
// Positions are pixels relative to the rack's origin: the CPU covers x 0..192,
// slot s covers x 193 + 100·s .. + 99 and y 0..281, its analog panel the
// 100 × 124 pixels below it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "memory/plc_memory.h"
#include "rack/slot_table.h"

namespace orvex {

// Left edge of slot s.
inline int SlotX(int slot) { return 193 + 100 * slot; }

// One analog input channel at a scroll position: the value display's text (7
// characters, 3 decimals), the word the channel puts into the input image, and
// whether the display is red.
struct AnalogInputReading {
  std::string text;
  uint16_t word = 0;
  bool overRange = false;
};
AnalogInputReading ReadAnalogInput(int kind, int scrollPosition);

// One analog output channel from its output word; value is the word's bits 15..4
// with sign, clamped to -1280..1280 (1024 is full scale).
struct AnalogOutputReading {
  std::string text;
  int value = 0;
  bool overRange = false;
};
AnalogOutputReading ReadAnalogOutput(int kind, uint16_t rawWord);

// The 32 segments of an output bar for value v, index 1 the lowest ([0] unused):
// 17..32 for positive values, 16 down to 1 for negative ones, 80 units each.
// Unipolar outputs (codes 43, 44) show negative values in red.
enum class SegmentColour : uint8_t { Dark, Green, Red };
std::array<SegmentColour, 33> OutputBarSegments(int v, bool bipolar);
inline bool IsBipolarOutput(int kind) { return kind == kAnalogOut10V || kind == kAnalogOut20mA; }

// Maximum of an analog input's scroll bars: 8192 for the bipolar codes 31..34,
// 4096 for 35 and 36, 0 for any other code.
int AnalogInputRange(int kind);

// Where a mouse position falls. column is (x + 10) / 100 - 2, truncating: -2 the
// left part of the CPU, -1 its right part, 0 and above a slot.
enum class RackTarget { None, IoSwitch, RunStopSwitch, InputChannel };
struct RackHit {
  RackTarget target = RackTarget::None;
  int slot = -1;
  int channel = -1;
  int column = 0;
};
int RackColumn(int x);
// The click areas: the I/O switch, the RUN/STOP switch, and the channels of
// digital input modules (codes 11, 12, 13).
RackHit HitTest(const SlotTable&, int x, int y);
// The hand-cursor areas: both switches and the channels of digital input modules,
// the same areas where HitTest finds a click target.
bool ShowsHandCursor(const SlotTable&, int x, int y);
// The slot a double-click opens the module dialog for: any shown slot or the one
// after the rack's end; -1 elsewhere.
int DoubleClickSlot(const SlotTable&, int x, int y);

// The window's scroll ranges for its client size; 0 where everything fits.
struct ScrollRange {
  int horizontal = 0;
  int vertical = 0;
};
ScrollRange RackScrollRange(const SlotTable&, int clientWidth, int clientHeight);
// The smallest client size for which RackScrollRange has nothing to scroll: the
// CPU and every shown slot, with the analog panels when a slot has an analog
// module. A first rack window, with no place in the settings yet, opens at it.
struct RackSize {
  int width = 0;
  int height = 0;
};
RackSize RackClientSize(const SlotTable&);

class RackModel {
 public:
  static constexpr int kMaxInputChannels = 4;

  // Analog input panels of slots 0..7: created lazily by the slot drawing. A
  // panel holds one scroll bar per channel, at most 4 (the 8 bytes the slot owns).
  // Creating a panel replaces the slot's old one.
  bool HasInputPanel(int slot) const;
  void CreateInputPanel(int slot, int kind, int param);  // positions 4096, or 3584 for code 35
  int InputChannels(int slot) const;                     // 0 without a panel
  bool HasOutputPanel(int slot) const;
  void CreateOutputPanel(int slot, int kind);
  bool OutputBipolar(int slot) const;
  void ClosePanels(int slot);  // both panels of that slot
  void CloseAllPanels();
  // -1 when the slot has no panel or the panel no such bar.
  int ScrollPosition(int slot, int channel) const;
  void SetScrollPosition(int slot, int channel, int position);  // clamped to the bar's range

  // Refresh step of the model: for every analog input slot 0..7 (creating the
  // missing panels of configured analog slots), compute each channel and write
  // its word big-endian into mem.inputImage at 64 + 8·s + 2·c.
  void WriteAnalogInputs(const SlotTable&, PlcMemory& mem);

 private:
  struct InputPanel {
    int kind = 0;
    int channels = 0;
    std::array<int, kMaxInputChannels> positions{};
  };
  struct OutputPanel {
    int kind = 0;
    bool bipolar = false;
  };
  std::array<std::optional<InputPanel>, SlotTable::kAnalogSlots> inputs_;
  std::array<std::optional<OutputPanel>, SlotTable::kAnalogSlots> outputs_;
};

}  // namespace orvex
