#include "numbers/number_text.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvex {
namespace {

// The "C" locale on this thread for as long as it lives; the C library's
// conversions then write and read a point. The locale object is made once.
class CLocaleScope {
 public:
  CLocaleScope() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c) previous_ = uselocale(c);
  }
  ~CLocaleScope() {
    if (previous_) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

// printf of one double with a precision, into a string of the length it needs.
std::string Printed(const char* format, int precision, double value) {
  const CLocaleScope c;
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, precision, value);
  text.resize(static_cast<size_t>(n));
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FixedNumberText(double value, int decimals) {
  return Printed("%.*f", decimals < 0 ? 0 : decimals, value);
}

std::string ShortNumberText(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const double scale = std::pow(10.0, decimals);
  value = std::round(value * scale) / scale;
  if (value == 0) value = 0;  // no "-0"
  std::string text = FixedNumberText(value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string ScientificNumberText(double value, int decimals) {
  return Printed("%.*e", decimals < 0 ? 0 : decimals, value);
}

NumberReadResult ReadNumberText(std::string_view text) {
  // The form is checked here: strtod would also take blanks, "+", hexadecimal
  // and the names of infinity and NaN.
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  bool nonZero = false;
  size_t digits = 0;
  for (; i < n && IsDigit(text[i]); ++i, ++digits) nonZero |= text[i] != '0';
  if (i < n && text[i] == '.')
    for (++i; i < n && IsDigit(text[i]); ++i, ++digits) nonZero |= text[i] != '0';
  if (digits == 0) return {};
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return {};
  }
  if (i != n) return {};

  const std::string terminated(text);
  const CLocaleScope c;
  char* end = nullptr;
  const double value = std::strtod(terminated.c_str(), &end);
  if (end != terminated.c_str() + terminated.size()) return {};
  // Judged by the result rather than errno, which some libraries also set for
  // a result below the normal range that is still a number.
  if (std::isinf(value)) return {NumberRead::TooLarge, 0};
  if (value == 0 && nonZero) return {NumberRead::TooSmall, 0};
  return {NumberRead::Ok, value};
}

}  // namespace orvex
