/*
 * Turns item values into the text that clients read, and poked text into integers. Both
 * ItemValueText overloads rely on GeneralText, which formats in scientific notation first to learn
 * the exponent, then chooses the notation and trims it. ParsePokeInteger works on its own and
 * answers malformed text with nullopt.
 */
#include "exchange/common/item_text.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>

#include "exchange/common/real6.h"
#include "numbers/number_text.h"

namespace orvex {
namespace {

// Drops trailing zeros of a fraction and the separator left bare.
void TrimFraction(std::string& digits) {
  // Without a separator the zeros belong to the integer: 100 must not become 1.
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ItemValueText(double value) { return GeneralText(value, 15); }

std::string ItemValueText(Real6 value) {
  const double v = Real6ToDouble(value);
  for (int digits = 1; digits < 15; ++digits) {
    std::string text = GeneralText(v, digits);
    const double back = ReadNumberText(text).value;
    // Comparing in the stored format makes the shortest text that converts back to the same Real6
    // win.
    if (Real6Equal(Real6FromDouble(back), value)) return text;
  }
  return GeneralText(v, 15);
}

std::string GeneralText(double value, int digits) {
  if (value == 0 || std::isnan(value)) return "0";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Rounding to 15 significant digits first decides the exponent (9.9999999999999996
  // becomes 10), so both notations start from the same digits.
  std::string sci = ScientificNumberText(value, digits - 1);
  const size_t e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string mantissa = sci.substr(0, e);
  if (exponent >= -5 && exponent < 15) {
    // The integer digits use up part of the precision: 12.5 at 15 digits has exponent 1, so 13
    // decimals are written and then trimmed.
    std::string fixed = FixedNumberText(value, std::max(0, digits - 1 - exponent));
    TrimFraction(fixed);
    return fixed;
  }
  TrimFraction(mantissa);
  return mantissa + "E" + std::to_string(exponent);
}

std::optional<int32_t> ParsePokeInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '$') {
    const std::string_view hex = text.substr(i + 1);
    if (hex.empty() || hex.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    // Unsigned negation wraps, so "-$1" becomes 0xFFFFFFFF, which is -1.
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
  }
  const std::string_view digits = text.substr(i);
  if (digits.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // 2^31 itself passes here so that -2147483648 can be read; without the minus sign it is
    // refused below. Stopping at once also keeps v from overflowing on long texts.
    if (v > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace orvex
