/*
 * Converts between double and the 6-byte real by splitting a number into a biased exponent and a
 * 39-bit fraction whose leading 1 is implied. Decoding is exact, since 40 significant bits fit a
 * double, so Real6Equal can compare the decoded values.
 */
#include "exchange/common/real6.h"

#include <cmath>
#include <cstdint>

namespace orvex {
namespace {

constexpr int kBias = 129;
constexpr uint64_t kFractionOne = uint64_t{1} << 39;

Real6 Pack(bool negative, int exponent, uint64_t fraction) {
  Real6 r{};
  r.bytes[0] = static_cast<unsigned char>(exponent);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<unsigned char>(fraction >> (8 * i));
  // The fraction stays below 2^39, which leaves bit 7 free for the sign.
  r.bytes[5] = static_cast<unsigned char>((r.bytes[5] & 0x7F) | (negative ? 0x80 : 0));
  return r;
}

}  // namespace

Real6 Real6FromDouble(double value) {
  if (std::isnan(value) || value == 0) return kReal6Zero;
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return Pack(negative, 255, kFractionOne - 1);
  int binaryExponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &binaryExponent);  // [0.5, 1)
  // frexp's mantissa is half the format's, hence the -1: 10 is 0.625 * 2^4, giving exponent 132
  // and fraction 0.25.
  int exponent = binaryExponent - 1 + kBias;
  // 2 * mantissa - 1 is exact, and so is its scaling by 2^39; only the rounding
  // to an integer loses bits.
  uint64_t fraction =
      static_cast<uint64_t>(std::nearbyint(std::ldexp(2 * mantissa - 1, 39)));
  // Rounding up to a whole 1 carries into the exponent, before the range checks because it can
  // move the exponent across either limit.
  if (fraction == kFractionOne) {
    fraction = 0;
    ++exponent;
  }
  if (exponent > 255) return Pack(negative, 255, kFractionOne - 1);
  if (exponent < 1) return kReal6Zero;
  return Pack(negative, exponent, fraction);
}

double Real6ToDouble(Real6 value) {
  const int exponent = value.bytes[0];
  if (exponent == 0) return 0;
  uint64_t fraction = value.bytes[5] & 0x7Fu;
  for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | value.bytes[i];
  const double magnitude =
      std::ldexp(1 + static_cast<double>(fraction) / static_cast<double>(kFractionOne),
                 exponent - kBias);
  return (value.bytes[5] & 0x80) ? -magnitude : magnitude;
}

bool Real6Equal(Real6 a, Real6 b) { return Real6ToDouble(a) == Real6ToDouble(b); }

}  // namespace orvex
