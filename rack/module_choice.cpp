/*
 * Turns a choice of slot, kind and parameter into the entry to store: the slot is checked first,
 * then each group of kinds applies its own parameter rule.
 */
#include "rack/module_choice.h"

namespace orvex {

std::optional<SlotEntry> DialogModule(long slot, long kind, long param) {
  if (slot < 0 || slot >= SlotTable::kSlots) return std::nullopt;
  // Narrowing loses nothing here: kind has matched a case label and p is at most 5.
  const auto entry = [&](long p) {
    return SlotEntry{static_cast<int16_t>(kind), static_cast<int16_t>(p)};
  };
  const bool channels = param == 1 || param == 2 || param == 4;
  switch (kind) {
    case kModuleNone:
      return entry(0);
    case kDigitalInTrainer:
    case kDigitalIn8:
    case kDigitalIn4:
    case kDigitalOutTrainer:
    case kDigitalOut8:
    case kDigitalOut4:
      if (param >= 1 && param <= 5) return entry(param);
      return std::nullopt;
    case kAnalogIn50mV:
    case kAnalogIn1V:
    case kAnalogIn10V:
    case kAnalogIn20mA:
    case kAnalogIn4To20mA:
      if (slot < SlotTable::kAnalogSlots && channels) return entry(param);
      return std::nullopt;
    case kAnalogInPt100:
      if (slot < SlotTable::kAnalogSlots && channels) return entry(param == 4 ? 2 : param);
      return std::nullopt;
    case kAnalogOut10V:
    case kAnalogOut20mA:
    case kAnalogOut1To5V:
    case kAnalogOut4To20mA:
      // The count is still checked though 2 is stored: 1 and 4 become 2, while 3 is refused.
      if (slot < SlotTable::kAnalogSlots && channels) return entry(2);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace orvex
