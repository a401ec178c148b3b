// Conversions between the items' 6-byte real format and double.
#pragma once

#include "exchange/common/orvex_items.h"

namespace orvex {

// Rounds to the nearest representable value (ties to even). NaN, 0 and
// magnitudes too small for the format give 0; magnitudes too large saturate at
// the largest value of the sign.
Real6 Real6FromDouble(double value);
double Real6ToDouble(Real6 value);
// Compared as numbers: every encoding with exponent 0 is the same 0.
bool Real6Equal(Real6 a, Real6 b);

inline constexpr Real6 kItemUnset{ORVEX_ITEM_UNSET_BYTES};
inline constexpr Real6 kReal6Zero{{0, 0, 0, 0, 0, 0}};

}  // namespace orvex
