// A data word written as the constant of a load would give it back: the formats
// KB, KF, KM, KH, KT, KZ, KY and KC of the update dialog "ActualDB".
#pragma once

#include <cstdint>
#include <string>

namespace orvex {

// The text after the format's name, Windows-1252 bytes: KF "-7", KH "00FF",
// KM sixteen binary digits, KT "100.2" (three BCD digits, point, time base),
// KZ "123" (three BCD digits), KY "1,2" (high and low byte), KB the low byte,
// KC the characters (a lower-case letter with "#" before it, as KC writes it;
// a zero high byte is not shown). Format letters B F M H T Z Y C; any other
// letter gives decimal.
std::string DbConstantText(char format, int16_t value);

}  // namespace orvex
