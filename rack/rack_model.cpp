/*
 * Turns scroll bar positions and output words into display texts, image words and bar colours, and
 * maps mouse pixels to switches, slots and channels. Conversions and hit tests keep no state; what
 * lasts is RackModel's pair of arrays, one optional input panel and one optional output panel per
 * analog slot. A stored scroll position passes through ReadAnalogInput to a 16-bit word, which
 * WriteAnalogInputs puts into the input image. A panel must exist before its positions can be read
 * or set; WriteAnalogInputs creates missing ones and replaces those whose module has changed.
 */
#include "rack/rack_model.h"

#include <algorithm>
#include <cstdlib>

#include "numbers/number_text.h"

namespace orvex {

namespace {

// The display's 7 characters with 3 decimals: " 10.000", "  4.000", "-12.500".
// Written with a point whatever the user's locale: the display has no comma.
std::string FixedText(double x) {
  std::string text = FixedNumberText(x, 3);
  // Pads on the left only; a longer text would not be cut. The widest input reading, -99.976 at 50
  // mV, just fits.
  if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
  return text;
}

// The full-scale reading of an analog input code, doubled in the conversion
// because 2048 units are full scale of the 4096-unit half range.
int InputScale(int kind) {
  switch (kind) {
    case kAnalogIn50mV: return 50;
    case kAnalogIn1V: return 1;
    case kAnalogIn10V: return 10;
    case kAnalogIn20mA: return 20;
    // The span, not the top value: 512 units give 512 / 4096 * 16 * 2 = 4.000 and 2560 units give
    // 20.000.
    case kAnalogIn4To20mA: return 16;
    case kAnalogInPt100: return 200;
    default: return 0;
  }
}

bool ValidPanelSlot(int slot) { return slot >= 0 && slot < SlotTable::kAnalogSlots; }

// Also used when WriteAnalogInputs compares a panel with its slot: a parameter of 6 must count as
// 4 there too, or the panel would be rebuilt on each pass and lose its positions.
int ChannelCount(int param) { return std::clamp(param, 0, RackModel::kMaxInputChannels); }

// The switch areas of the CPU, by column and x range; the click and the cursor
// areas differ only in their y range.
bool OnIoSwitch(int column, int x) { return column == -2 && x > 70 && x < 83; }
bool OnRunStopSwitch(int column, int x) { return column == -1 && x > 121 && x < 134; }

// The channel rows of a digital input module, relative to its slot's left edge:
// the trainer's switches, or the LEDs of the 8- and 4-channel modules.
struct ChannelRows {
  int left, right;  // x range, exclusive
  int pitch;        // from one row's top to the next
  int height;       // exclusive, from the row's top
  int channels;
};

std::optional<ChannelRows> ChannelRowsOf(int kind) {
  switch (kind) {
    case kDigitalInTrainer: return ChannelRows{14, 39, 22, 15, 8};
    case kDigitalIn8: return ChannelRows{60, 74, 22, 14, 8};
    case kDigitalIn4: return ChannelRows{60, 74, 44, 14, 4};
    default: return std::nullopt;
  }
}

// The channel of the digital input module in column b under (x, y), or -1.
int InputChannelAt(const SlotTable& table, int b, int x, int y) {
  // RackColumn gives negative columns over the CPU, so this check must come before the table is
  // indexed.
  if (b < 0 || b >= SlotTable::kSlots) return -1;
  const auto rows = ChannelRowsOf(table.entries[static_cast<size_t>(b)].kind);
  if (!rows) return -1;
  const int x0 = SlotX(b);
  if (x <= x0 + rows->left || x >= x0 + rows->right) return -1;
  for (int c = 0; c < rows->channels; ++c) {
    // Rows are shorter than their pitch, so the gaps between them hit nothing. Channel 1 of a
    // trainer module has its top at 58 and takes y 59 to 72; y 73 to 80 belongs to no channel.
    const int top = 36 + rows->pitch * c;
    if (y > top && y < top + rows->height) return c;
  }
  return -1;
}

}  // namespace

AnalogInputReading ReadAnalogInput(int kind, int scrollPosition) {
  AnalogInputReading reading;
  // Bipolar bars run from 0 to 8192 and give 4096 down to -4096; bars that end at 4096 never go
  // below 0.
  const int value = 4096 - scrollPosition;  // a bar at the top gives the largest value
  if (std::abs(value) > 4095) {
    reading.text = ".......";
    // Only the end stops of a bar get here. The words are those of 4095 and -4095 units, 0x7FF8
    // and 0x8008, with bit 0 set as well.
    reading.word = value > 0 ? 0x7FF9 : 0x8009;
  } else {
    reading.text = FixedText(value / 4096.0 * InputScale(kind) * 2);
    reading.word = static_cast<uint16_t>(value * 8);  // the value in bits 15..3
  }
  switch (kind) {
    case kAnalogIn4To20mA:  // 4 mA at 512 units, 20 mA at 2560
      reading.overRange = value > 2560 || value < 512;
      break;
    case kAnalogInPt100:
      reading.overRange = value > 2048;
      break;
    default:
      reading.overRange = std::abs(value) > 2048;
      break;
  }
  return reading;
}

AnalogOutputReading ReadAnalogOutput(int kind, uint16_t rawWord) {
  AnalogOutputReading reading;
  // The cast must come before the shift so that the sign is kept: 0xC000 becomes -16384, then
  // -1024, which a 10 V output shows as -10.000. The clamp stops at 125 % of full scale, 12.500 V
  // there.
  const int v = std::clamp(static_cast<int16_t>(rawWord) >> 4, -1280, 1280);
  reading.value = v;
  switch (kind) {
    case kAnalogOut10V:
      reading.text = FixedText(v / 1024.0 * 10);
      reading.overRange = std::abs(v) > 1024;
      break;
    case kAnalogOut20mA:
      reading.text = FixedText(v / 1024.0 * 20);
      reading.overRange = std::abs(v) > 1024;
      break;
    case kAnalogOut1To5V:
      // The live zero: 0 units show 1.000 and 1024 show 5.000. Negative units still get a text,
      // below 1 V, but marked as over range.
      reading.text = FixedText(v / 256.0 + 1);
      reading.overRange = v > 1024 || v < 0;
      break;
    case kAnalogOut4To20mA:
      reading.text = FixedText(v / 64.0 + 4);
      reading.overRange = v > 1024 || v < 0;
      break;
    default:
      break;
  }
  return reading;
}

std::array<SegmentColour, 33> OutputBarSegments(int v, bool bipolar) {
  constexpr int kStep = 80;
  constexpr int kGreenLimit = 1024;
  const int negativeLimit = bipolar ? -kGreenLimit : 0;
  std::array<SegmentColour, 33> segments;
  segments.fill(SegmentColour::Dark);
  if (v > 0) {
    // A segment lights once v reaches its lower edge, so any positive v lights segment 17. 1024
    // lights 17 to 29, all green; segment 30 starts at 1040 and is red.
    for (int k = 1; k <= 16; ++k)
      if (v >= kStep * (k - 1))
        segments[static_cast<size_t>(16 + k)] =
            kStep * (k - 1) <= kGreenLimit ? SegmentColour::Green : SegmentColour::Red;
  } else if (v < 0) {
    // Mirrors the positive side downwards from segment 16. With a limit of 0 the comparison fails
    // for every k, which makes all negative segments of a unipolar output red. A v of exactly 0
    // takes neither branch and leaves the bar dark.
    for (int k = 0; k <= 15; ++k)
      if (-v >= kStep * k)
        segments[static_cast<size_t>(16 - k)] =
            negativeLimit < -kStep * k ? SegmentColour::Green : SegmentColour::Red;
  }
  return segments;
}

int AnalogInputRange(int kind) {
  if (kind >= kAnalogIn50mV && kind <= kAnalogIn20mA) return 8192;
  if (kind == kAnalogIn4To20mA || kind == kAnalogInPt100) return 4096;
  return 0;
}

// Slot columns start 3 pixels left of the slot's edge: x 190 already gives column 0, while
// SlotX(0) is 193. Truncation towards zero keeps small negative x in column -2.
int RackColumn(int x) { return (x + 10) / 100 - 2; }

// The column is filled in even when no target is hit; slot and channel stay -1 unless an input
// channel is hit.
RackHit HitTest(const SlotTable& table, int x, int y) {
  RackHit hit;
  hit.column = RackColumn(x);
  if (y > 168 && y < 188 && OnIoSwitch(hit.column, x)) {
    hit.target = RackTarget::IoSwitch;
  } else if (y > 168 && y < 188 && OnRunStopSwitch(hit.column, x)) {
    hit.target = RackTarget::RunStopSwitch;
  } else if (const int c = InputChannelAt(table, hit.column, x, y); c >= 0) {
    hit.target = RackTarget::InputChannel;
    hit.slot = hit.column;
    hit.channel = c;
  }
  return hit;
}

bool ShowsHandCursor(const SlotTable& table, int x, int y) {
  const int b = RackColumn(x);
  // The switches' click areas: a hand that promised a click elsewhere would lie.
  if (y > 168 && y < 188 && (OnIoSwitch(b, x) || OnRunStopSwitch(b, x))) return true;
  return InputChannelAt(table, b, x, y) >= 0;
}

int DoubleClickSlot(const SlotTable& table, int x, int y) {
  const int b = RackColumn(x);
  // The column after the last shown slot is accepted so that the rack can grow, but never past the
  // table's end.
  if (y <= 10 || y >= 303) return -1;
  if (b < 0 || b > table.lastRackSlot + 1 || b >= SlotTable::kSlots) return -1;
  return b;
}

RackSize RackClientSize(const SlotTable& table) {
  // A client of size 0 makes both ranges report the full extent. One pixel more is needed because
  // RackScrollRange still scrolls when the client equals the extent: with last slot 7 the extent
  // is 1012 and the width 1013.
  const ScrollRange tiny = RackScrollRange(table, 0, 0);
  return RackSize{tiny.horizontal + 1, tiny.vertical + 1};
}

ScrollRange RackScrollRange(const SlotTable& table, int clientWidth, int clientHeight) {
  ScrollRange range;
  const int width = table.lastRackSlot * 100 + 312;
  if (width >= clientWidth) range.horizontal = width;
  bool analog = false;
  // Only shown slots count towards the height, and the bound keeps the index inside the table
  // whatever lastRackSlot holds.
  const int last = std::min<int>(table.lastRackSlot, SlotTable::kSlots - 1);
  for (int s = 0; s <= last; ++s)
    if (table.entries[static_cast<size_t>(s)].kind > 30) analog = true;
  if (analog && clientHeight <= 416)
    range.vertical = 416;
  else if (!analog && clientHeight <= 295)
    range.vertical = 295;
  return range;
}

bool RackModel::HasInputPanel(int slot) const {
  return ValidPanelSlot(slot) && inputs_[static_cast<size_t>(slot)].has_value();
}

// Does nothing for a slot outside 0..7 or a kind that is not an analog input. Otherwise the old
// positions are lost, and the new bars start at 0 units, or at 4 mA for the 4 to 20 mA module.
void RackModel::CreateInputPanel(int slot, int kind, int param) {
  if (!ValidPanelSlot(slot) || !IsAnalogInputKind(kind)) return;
  InputPanel panel;
  panel.kind = kind;
  panel.channels = ChannelCount(param);
  // 3584 is 4 mA, the bottom of the 4 to 20 mA range.
  panel.positions.fill(kind == kAnalogIn4To20mA ? 3584 : 4096);
  inputs_[static_cast<size_t>(slot)] = panel;
}

int RackModel::InputChannels(int slot) const {
  return HasInputPanel(slot) ? inputs_[static_cast<size_t>(slot)]->channels : 0;
}

bool RackModel::HasOutputPanel(int slot) const {
  return ValidPanelSlot(slot) && outputs_[static_cast<size_t>(slot)].has_value();
}

void RackModel::CreateOutputPanel(int slot, int kind) {
  if (!ValidPanelSlot(slot) || !IsAnalogOutputKind(kind)) return;
  outputs_[static_cast<size_t>(slot)] = OutputPanel{kind, IsBipolarOutput(kind)};
}

// False also when the slot has no output panel, so false alone does not prove a unipolar output.
bool RackModel::OutputBipolar(int slot) const {
  return HasOutputPanel(slot) && outputs_[static_cast<size_t>(slot)]->bipolar;
}

void RackModel::ClosePanels(int slot) {
  if (!ValidPanelSlot(slot)) return;
  inputs_[static_cast<size_t>(slot)].reset();
  outputs_[static_cast<size_t>(slot)].reset();
}

void RackModel::CloseAllPanels() {
  for (auto& p : inputs_) p.reset();
  for (auto& p : outputs_) p.reset();
}

int RackModel::ScrollPosition(int slot, int channel) const {
  if (!HasInputPanel(slot)) return -1;
  const InputPanel& panel = *inputs_[static_cast<size_t>(slot)];
  if (channel < 0 || channel >= panel.channels) return -1;
  return panel.positions[static_cast<size_t>(channel)];
}

void RackModel::SetScrollPosition(int slot, int channel, int position) {
  if (!HasInputPanel(slot)) return;
  InputPanel& panel = *inputs_[static_cast<size_t>(slot)];
  if (channel < 0 || channel >= panel.channels) return;
  // The limit follows the panel's own kind, not the slot table, so a position always fits the
  // range the panel was created for.
  panel.positions[static_cast<size_t>(channel)] =
      std::clamp(position, 0, AnalogInputRange(panel.kind));
}

void RackModel::WriteAnalogInputs(const SlotTable& table, PlcMemory& mem) {
  for (int s = 0; s < SlotTable::kAnalogSlots; ++s) {
    const SlotEntry& e = table.entries[static_cast<size_t>(s)];
    if (IsAnalogOutputKind(e.kind)) {
      if (!HasOutputPanel(s) || outputs_[static_cast<size_t>(s)]->kind != e.kind)
        CreateOutputPanel(s, e.kind);
      continue;
    }
    if (!IsAnalogInputKind(e.kind)) continue;
    // A panel left from another module would read with the wrong range.
    const auto& existing = inputs_[static_cast<size_t>(s)];
    // Rebuilding resets the bars to their start positions, so it happens only when the kind or the
    // effective channel count differs.
    if (!existing || existing->kind != e.kind || existing->channels != ChannelCount(e.param))
      CreateInputPanel(s, e.kind, e.param);
    // Safe to dereference: slot and kind were checked above, so CreateInputPanel cannot have
    // returned early.
    const InputPanel& panel = *inputs_[static_cast<size_t>(s)];
    for (int c = 0; c < panel.channels; ++c) {
      const AnalogInputReading r = ReadAnalogInput(e.kind, panel.positions[static_cast<size_t>(c)]);
      PlcMemory::SetWord(mem.inputImage, AnalogWordAddress(s, c), r.word);
    }
  }
}

}  // namespace orvex
