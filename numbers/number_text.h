// Conversions between doubles and decimal text that read and write a point
// whatever the process's locale says: the desktop program runs under the
// user's locale, whose decimal separator may be a comma, while block files,
// the rack's display, the trace files and the item values always use a point.
//
// They are the C library's correctly rounded conversions under the "C"
// locale, so that every build (GCC, Clang, WebAssembly) writes and reads the
// same digits: FixedNumberText is printf's "%.*f", ScientificNumberText its
// "%.*e", ReadNumberText strtod's nearest double.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// The value with `decimals` digits after the point: (-12.5, 3) gives "-12.500",
// (0.25, 1) "0.2" (an exact half goes to the even digit).
std::string FixedNumberText(double value, int decimals);

// The value rounded to at most `decimals` digits after the point, with the
// trailing zeros and a bare point dropped and no "-0": (73.50, 2) gives "73.5",
// (100, 1) "100", (-0.01, 1) "0". For the texts people read, not for files
// that must keep their width.
std::string ShortNumberText(double value, int decimals);

// One digit, `decimals` more after the point and an exponent of at least two
// digits: (1500, 2) gives "1.50e+03".
std::string ScientificNumberText(double value, int decimals);

enum class NumberRead {
  Ok,
  NotANumber,  // not the form below, or not all of the text
  TooLarge,    // beyond the range of a double
  TooSmall,    // not zero, but nearer to 0 than to the smallest double
};

struct NumberReadResult {
  NumberRead status = NumberRead::NotANumber;
  double value = 0;  // the nearest double when Ok, else 0
};

// The whole text as a decimal number: an optional "-", digits with an optional
// point (at least one digit: "5", "5.", ".5"), an optional exponent ("e-3",
// "E+05"). No "+" sign, blanks, hexadecimal, "inf" or "nan".
NumberReadResult ReadNumberText(std::string_view text);

}  // namespace orvex
