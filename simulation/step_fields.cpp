/*
 * Converts an accumulator field's text to its 16-bit value and back. Binary and hexadecimal texts
 * are bit patterns and share one digit parser, while decimal goes through the number parser used
 * elsewhere. A text that does not parse gives nullopt, which is also how a typed character is
 * refused.
 */
#include "simulation/step_fields.h"

#include "memory/operand.h"

namespace orvex {

namespace {

// The callers allow 16 binary or 4 hexadecimal digits, so value stays within 65535 and the cast
// keeps every bit: "FFFF" gives 65535, returned as -1.
std::optional<int16_t> DigitsValue(std::string_view text, size_t maxDigits, int base) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    const int digit = UpperHexDigit(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace

std::optional<int16_t> StepFieldValue(StepFormat format, std::string_view text) {
  switch (format) {
    case StepFormat::Binary:
      return DigitsValue(text, 16, 2);
    case StepFormat::Hex:
      return DigitsValue(text, 4, 16);
    case StepFormat::Decimal:
      // Larger numbers wrap instead of being refused: 70000 becomes 4464.
      if (const std::optional<int32_t> value = ParseWholeNumber(text)) return Low16(*value);
      return std::nullopt;
  }
  return std::nullopt;
}

std::string StepFieldText(StepFormat format, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  switch (format) {
    case StepFormat::Binary: {
      std::string text(16, '0');
      for (int i = 0; i < 16; ++i)
        if (bits & (1u << (15 - i))) text[static_cast<size_t>(i)] = '1';
      return text;
    }
    case StepFormat::Hex: {
      static const char kDigits[] = "0123456789ABCDEF";
      std::string text(4, '0');
      // The shifts are 12, 8, 4 and 0, so the highest digit comes first.
      for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = kDigits[(bits >> (12 - 4 * i)) & 0xF];
      return text;
    }
    case StepFormat::Decimal:
      return std::to_string(value);
  }
  return {};
}

}  // namespace orvex
