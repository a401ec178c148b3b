// The texts that carry item values across the bus: the value a client reads
// and the integer a client writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/common/orvex_items.h"

namespace orvex {

// The general number format with at most 15 significant digits, the decimal
// separator always ".": fixed notation when 0.00001 <= |value| < 10^15, else a
// mantissa, "E" and the exponent with a sign only when negative ("1E-9",
// "1.5E20").
// Trailing zeros are dropped: "0", "1", "255", "-3", "12.5".
std::string ItemValueText(double value);
// The same with the fewest digits (at most 15) that give the stored value back:
// a Real6 holds about 12 decimal digits, so ItemUnset reads "1E-9" and the
// stored 0.1 reads "0.1" rather than its binary noise.
std::string ItemValueText(Real6 value);
// The general format with the given number of significant digits (1 to 15).
std::string GeneralText(double value, int digits);

// A poked text read as a 32-bit signed integer: blanks, an optional sign, then
// decimal digits or "$" and up to eight hexadecimal digits ("$FFFFFFFF" is -1).
// Nothing may follow; a decimal number outside the 32-bit range, an empty text
// or any other character give nullopt.
std::optional<int32_t> ParsePokeInteger(std::string_view text);

}  // namespace orvex
