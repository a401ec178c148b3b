// The conversion rules for operand tokens that every operation family shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/chars.h"

namespace orvex {

// A signed decimal integer, or "$" and hexadecimal digits, after an optional sign
// and leading blanks. Fails on any other character or a value beyond 32 bits; the
// caller uses the low 16 bits as a signed number.
std::optional<int32_t> ParseWholeNumber(std::string_view token);
inline int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }


// A decimal real number: optional sign, digits with an optional fraction, and an
// optional exponent.
std::optional<double> ParseRealNumber(std::string_view token);

// The byte.bit rule: byte = integer part of x + 0.00001, bit = integer part of ten
// times its fraction. 1.5 is byte 1 bit 5, 1 is byte 1 bit 0, 1.10 is byte 1 bit 1.
struct BitAddress {
  int32_t byte = 0;
  int8_t bit = 0;
};
std::optional<BitAddress> ParseBitAddress(std::string_view token);
BitAddress SplitBitAddress(double x);

// A value 0..9998 as four BCD digits (123 gives 0x0123); false for other values,
// which cannot be converted.
inline bool BcdFromValue(int value, int16_t& bcd) {
  if (value < 0 || value >= 9999) return false;
  unsigned out = 0;
  for (int shift = 0; shift < 16; shift += 4, value /= 10)
    out |= static_cast<unsigned>(value % 10) << shift;
  bcd = static_cast<int16_t>(out);
  return true;
}

}  // namespace orvex
