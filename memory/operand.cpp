#include "memory/operand.h"

#include <cmath>

#include "numbers/number_text.h"

namespace orvex {

std::optional<int32_t> ParseWholeNumber(std::string_view token) {
  size_t i = 0;
  while (i < token.size() && token[i] == ' ') ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= token.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
    // Hexadecimal may spell any 32-bit pattern; decimal must fit the signed range.
    const int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    if (value > limit) return std::nullopt;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

std::optional<double> ParseRealNumber(std::string_view token) {
  size_t i = 0;
  const size_t n = token.size();
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  if (i < n && token[i] == '.') {
    ++i;
    while (i < n && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  bool negativeExponent = false;
  if (i < n && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) negativeExponent = token[i++] == '-';
    size_t expDigits = 0;
    while (i < n && token[i] >= '0' && token[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // Read with a point whatever the C locale says (the desktop program runs
  // under the user's locale, whose decimal separator may be a comma). The
  // reader takes no "+" sign.
  const NumberReadResult r = ReadNumberText(token.substr(token[0] == '+' ? 1 : 0));
  // A magnitude beyond the double range is no number; one too small for it is 0.
  if (r.status == NumberRead::TooLarge || r.status == NumberRead::TooSmall) {
    if (negativeExponent) return 0.0;
    return std::nullopt;
  }
  if (r.status != NumberRead::Ok) return std::nullopt;
  return r.value;
}

BitAddress SplitBitAddress(double x) {
  const double shifted = x + 0.00001;
  const double whole = std::trunc(shifted);
  BitAddress address;
  // Far outside every area; clamp so the conversion stays defined and the range
  // check of the operation rejects it.
  if (whole > 1e9)
    address.byte = 1000000000;
  else if (whole < -1e9)
    address.byte = -1000000000;
  else
    address.byte = static_cast<int32_t>(whole);
  address.bit = static_cast<int8_t>(std::trunc((shifted - whole) * 10.0));
  return address;
}

std::optional<BitAddress> ParseBitAddress(std::string_view token) {
  const std::optional<double> x = ParseRealNumber(token);
  if (!x) return std::nullopt;
  return SplitBitAddress(*x);
}

}  // namespace orvex
