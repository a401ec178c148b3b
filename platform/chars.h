// Character classes and digits that the statement texts, block file names and
// operand texts share. ASCII only: accented letters are neither blanks nor
// digits.
#pragma once

namespace orvex {

// The field separators of a statement line: a blank or a tab.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of an upper-case hexadecimal digit "0".."9", "A".."F"; -1 for any
// other character (small letters included).
constexpr int UpperHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace orvex
