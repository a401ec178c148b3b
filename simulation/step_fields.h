// The accumulator fields of the step-by-step window: what a field may hold in
// each display format, its value, and the text it shows for a value.
//
// Binary: at most 16 digits "0" or "1", high bit first; fewer digits count as
// having leading zeros, so "101" is 5. Decimal: a whole number as a statement's
// operand reads it (sign, "$" for hexadecimal digits), its low 16 bits taken as
// a signed number. Hexadecimal: at most 4 digits "0".."9", "A".."F".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

enum class StepFormat { Binary, Decimal, Hex };

// The value of a field's text in format, or nullopt when the text is no valid
// number of that format (an empty text included).
std::optional<int16_t> StepFieldValue(StepFormat format, std::string_view text);

// Whether a typed character may enter the field: the text it would give must be
// a valid number of the format.
inline bool StepFieldAccepts(StepFormat format, std::string_view textAfterTyping) {
  return StepFieldValue(format, textAfterTyping).has_value();
}

// The text a field shows: 16 binary digits, the signed decimal value, or 4
// upper-case hexadecimal digits.
std::string StepFieldText(StepFormat format, int16_t value);

}  // namespace orvex
