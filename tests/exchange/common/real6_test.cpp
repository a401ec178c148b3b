/*
 * Converts doubles to the six-byte Real6 format and back. Byte 0 holds the exponent, with 0x81 for
 * a factor of 1, and the last byte carries the sign in its top bit. Encodings are compared byte
 * for byte, decoded values as doubles, so a wrong code is caught even where its value would be
 * close.
 */
#include "exchange/common/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvex {
namespace {

// Takes at most six values, the size of the array; those left out stay zero.
Real6 Bytes(std::initializer_list<int> b) {
  Real6 r{};
  int i = 0;
  for (int v : b) r.bytes[i++] = static_cast<unsigned char>(v);
  return r;
}

::testing::AssertionResult SameBytes(Real6 a, Real6 b) {
  for (int i = 0; i < 6; ++i)
    if (a.bytes[i] != b.bytes[i])
      return ::testing::AssertionFailure() << "byte " << i << ": " << int(a.bytes[i])
                                           << " != " << int(b.bytes[i]);
  return ::testing::AssertionSuccess();
}

struct Example {
  const char* name;
  double value;
  Real6 bytes;
};

// The documented encodings, both ways.
TEST(Real6, DocumentedExamplesRoundTrip) {
  // 255 is 1.9921875 * 2^7: the exponent is 0x81 + 7 = 0x88, and the leading 1 is implied, which
  // leaves 0x7F on top.
  const Example rows[] = {
      {"one", 1.0, Bytes({0x81, 0, 0, 0, 0, 0})},
      {"half", 0.5, Bytes({0x80, 0, 0, 0, 0, 0})},
      {"minus_one", -1.0, Bytes({0x81, 0, 0, 0, 0, 0x80})},
      {"255", 255.0, Bytes({0x88, 0, 0, 0, 0, 0x7F})},
      {"zero", 0.0, Bytes({0, 0, 0, 0, 0, 0})},
      {"item_unset", 1.0E-9, Bytes({0x63, 0x37, 0x41, 0x5F, 0x70, 0x09})},
      {"largest_exponent", std::ldexp(1, 126), Bytes({0xFF, 0, 0, 0, 0, 0})},
  };
  for (const Example& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBytes(Real6FromDouble(row.value), row.bytes));
    // 1.0E-9 has no exact code. Its rounding error is at most 2^-70, about 8.5e-22, hence the
    // tolerance of 1e-21 below.
    if (row.value != 1.0E-9) {
      EXPECT_EQ(Real6ToDouble(row.bytes), row.value);
    }
  }
  EXPECT_TRUE(SameBytes(kItemUnset, Real6FromDouble(1.0E-9)));
  EXPECT_NEAR(Real6ToDouble(kItemUnset), 1.0E-9, 1e-21);
}

TEST(Real6, RoundsToNearestAndSaturates) {
  // 1 + 2^-40 lies halfway between two codes: ties go to the even fraction.
  EXPECT_TRUE(SameBytes(Real6FromDouble(1 + std::ldexp(1, -40)), Bytes({0x81, 0, 0, 0, 0, 0})));
  // Codes near 1 are 2^-39 apart, so this is three quarters of a step and rounds up to fraction 1.
  EXPECT_TRUE(SameBytes(Real6FromDouble(1 + 3 * std::ldexp(1, -41)),
                        Bytes({0x81, 1, 0, 0, 0, 0})));
  // All fraction bits set plus a half rounds up into the next exponent.
  EXPECT_TRUE(SameBytes(Real6FromDouble(2 - std::ldexp(1, -41)), Bytes({0x82, 0, 0, 0, 0, 0})));
  EXPECT_TRUE(SameBytes(Real6FromDouble(1e300), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})));
  EXPECT_TRUE(SameBytes(Real6FromDouble(-INFINITY), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})));
  EXPECT_TRUE(SameBytes(Real6FromDouble(1e-300), kReal6Zero));
  EXPECT_TRUE(SameBytes(Real6FromDouble(std::numeric_limits<double>::quiet_NaN()), kReal6Zero));
  // Integers of up to 31 bits fit the 40-bit significand, so they return exactly.
  for (int v : {-32768, -1, 7, 15, 32767, 65535, 2147483647})
    EXPECT_EQ(Real6ToDouble(Real6FromDouble(v)), v) << v;
}

TEST(Real6, ExponentZeroIsZeroWhateverTheOtherBytes) {
  const Real6 junk = Bytes({0, 0x12, 0x34, 0x56, 0x78, 0xFF});
  EXPECT_EQ(Real6ToDouble(junk), 0.0);
  // Equality goes by value: the bytes differ, yet both are zero.
  EXPECT_TRUE(Real6Equal(junk, kReal6Zero));
  EXPECT_FALSE(Real6Equal(kItemUnset, kReal6Zero));
}

}  // namespace
}  // namespace orvex
