/*
 * Compares the process images with a shadow copy kept in the upper part of each image array and
 * collects what the rack display has to redraw. RefreshRackImages walks the shown slots and hands
 * each to the digital, analog input or analog output helper, which fills a SlotChanges and brings
 * the shadow up to date. A complete refresh clears the shadows first and reports everything as
 * changed.
 */
#include "rack/rack_refresh.h"

#include <algorithm>

namespace orvex {

namespace {

constexpr size_t kShadow = PlcMemory::kShadowOffset;

void DigitalSlot(PlcMemory& mem, SlotChanges& change, bool complete) {
  auto& image = IsDigitalInputKind(change.kind) ? mem.inputImage : mem.outputImage;
  const auto live = static_cast<size_t>(change.slot);
  const uint8_t now = image[live];
  change.digitalValue = now;
  // Must be computed before the shadow is overwritten below. A live 0x05 over a shadow of 0x04
  // gives 0x01: only bit 0 is redrawn.
  change.digitalChanged = complete ? 0xFF : static_cast<uint8_t>(now ^ image[live + kShadow]);
  image[live + kShadow] = now;
}

void AnalogInputSlot(PlcMemory& mem, RackModel& rack, SlotChanges& change, bool complete) {
  if (!rack.HasInputPanel(change.slot)) rack.CreateInputPanel(change.slot, change.kind, change.param);
  auto& image = mem.inputImage;
  const int channels = std::min(change.param, RackModel::kMaxInputChannels);
  for (int c = 0; c < channels; ++c) {
    const auto high = static_cast<size_t>(AnalogWordAddress(change.slot, c)) + kShadow;
    // The reading comes from the scroll bar, not from the live input word, and only the shadow is
    // written here. An unchanged channel leaves its entry in the change untouched.
    const AnalogInputReading reading =
        ReadAnalogInput(change.kind, rack.ScrollPosition(change.slot, c));
    const auto shown = static_cast<uint16_t>((image[high] << 8) | image[high + 1]);
    if (!complete && reading.word == shown) continue;
    image[high] = static_cast<uint8_t>(reading.word >> 8);
    image[high + 1] = static_cast<uint8_t>(reading.word & 0xFF);
    change.inputs[static_cast<size_t>(c)] = reading;
  }
}

void AnalogOutputSlot(PlcMemory& mem, RackModel& rack, SlotChanges& change, bool complete) {
  if (!rack.HasOutputPanel(change.slot)) rack.CreateOutputPanel(change.slot, change.kind);
  auto& image = mem.outputImage;
  const auto first = static_cast<size_t>(AnalogWordAddress(change.slot, 0));
  // Four bytes cover both output channels, so a change in either one reports both.
  const bool changed =
      !std::equal(image.begin() + first, image.begin() + first + 4, image.begin() + first + kShadow);
  if (!complete && !changed) return;
  // The shadow holds what the display shows, after a complete refresh too: left
  // cleared there, an output that later falls back to 0 would never be drawn.
  std::copy(image.begin() + first, image.begin() + first + 4, image.begin() + first + kShadow);
  for (int c = 0; c < 2; ++c) {
    const auto high = first + static_cast<size_t>(2 * c);
    const auto raw = static_cast<uint16_t>((image[high] << 8) | image[high + 1]);
    change.outputs[static_cast<size_t>(c)] = ReadAnalogOutput(change.kind, raw);
  }
}

}  // namespace

RackChanges RefreshRackImages(PlcMemory& mem, const SlotTable& slots, RackModel& rack, bool complete) {
  RackChanges changes;
  changes.complete = complete;
  changes.running = mem.simulationRunning != 0;
  if (complete) {
    std::fill(mem.inputImage.begin() + kShadow, mem.inputImage.end(), 0);
    std::fill(mem.outputImage.begin() + kShadow, mem.outputImage.end(), 0);
    // Runs before the slot loop, so that panels left from another module are already replaced when
    // AnalogInputSlot reads their positions.
    if (mem.rackOpen) rack.WriteAnalogInputs(slots, mem);
  }
  for (int s = 0; s <= slots.lastRackSlot && s < SlotTable::kSlots; ++s) {
    const SlotEntry& entry = slots.entries[static_cast<size_t>(s)];
    if (entry.kind == kModuleNone) continue;
    SlotChanges change;
    change.slot = s;
    change.kind = entry.kind;
    change.param = entry.param;
    if (IsDigitalInputKind(entry.kind) || IsDigitalOutputKind(entry.kind))
      DigitalSlot(mem, change, complete);
    else if (IsAnalogInputKind(entry.kind) && s < SlotTable::kAnalogSlots)
      AnalogInputSlot(mem, rack, change, complete);
    else if (IsAnalogOutputKind(entry.kind) && s < SlotTable::kAnalogSlots)
      AnalogOutputSlot(mem, rack, change, complete);
    else
      continue;
    // Slots are listed even when nothing in them changed; a digital slot then carries a
    // digitalChanged of 0. Analog modules above slot 7 are left out.
    changes.slots.push_back(change);
  }
  return changes;
}

// Copies the live input words over the shadow, so that the next partial refresh does not report a
// channel whose reading equals its live word. Slots without an input panel have 0 channels and are
// skipped.
void KeepAnalogInputShadow(PlcMemory& mem, const SlotTable& slots, const RackModel& rack) {
  for (int s = 0; s < SlotTable::kAnalogSlots; ++s) {
    if (!IsAnalogInputKind(slots.entries[static_cast<size_t>(s)].kind)) continue;
    for (int c = 0; c < rack.InputChannels(s); ++c) {
      const auto high = static_cast<size_t>(AnalogWordAddress(s, c));
      mem.inputImage[high + kShadow] = mem.inputImage[high];
      mem.inputImage[high + 1 + kShadow] = mem.inputImage[high + 1];
    }
  }
}

}  // namespace orvex
