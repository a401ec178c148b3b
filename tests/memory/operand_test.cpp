/*
 * Feeds operand texts to the whole-number, bit-address and real-number parsers and checks both the
 * verdict and the value. Each parser returns an optional, so a row's ok flag is compared with
 * has_value() first and the value is read only afterwards. Whole numbers are compared after Low16
 * has cut them to a signed 16-bit word.
 */
#include "memory/operand.h"

#include <gtest/gtest.h>

#include "support/comma_locale.h"

#include <clocale>
#include <string>

namespace orvex {
namespace {

struct WholeCase {
  const char* token;
  bool ok;
  int16_t low16;
};

TEST(WholeNumber, ConversionTable) {
  // A token may need up to 32 bits and only its low word counts: 65539 is 65536 + 3 and gives 3,
  // while 40000 gives 40000 - 65536 = -25536.
  const WholeCase cases[] = {
      {"0", true, 0},          {"+100", true, 100},     {"-5", true, -5},
      {"  12", true, 12},      {"$FF", true, 255},      {"-$10", true, -16},
      {"65539", true, 3},      {"40000", true, -25536}, {"2147483647", true, -1},
      {"2147483648", false, 0}, {"-2147483648", true, 0}, {"1.5", false, 0},
      {"", false, 0},          {"+", false, 0},         {"12A", false, 0},
      {"$", false, 0},         {"$FFFFFFFF", true, -1}, {"$100000000", false, 0},
  };
  for (const WholeCase& c : cases) {
    const auto v = ParseWholeNumber(c.token);
    EXPECT_EQ(v.has_value(), c.ok) << c.token;
    if (v && c.ok) {
      EXPECT_EQ(Low16(*v), c.low16) << c.token;
    }
  }
}

struct BitCase {
  const char* token;
  bool ok;
  int byte;
  int bit;
};

TEST(BitAddress, ConversionTable) {
  // Only the first digit after the point is the bit, so 1.10 gives bit 1 and 12.34 gives bit 3.
  const BitCase cases[] = {
      {"1.5", true, 1, 5},   {"1", true, 1, 0},       {"1.10", true, 1, 1},
      {"0.7", true, 0, 7},   {"127.7", true, 127, 7}, {"1.8", true, 1, 8},
      {"200.3", true, 200, 3}, {"12.34", true, 12, 3}, {"A", false, 0, 0},
      {"1.2.3", false, 0, 0}, {"", false, 0, 0},      {"5.", true, 5, 0},
  };
  for (const BitCase& c : cases) {
    const auto a = ParseBitAddress(c.token);
    EXPECT_EQ(a.has_value(), c.ok) << c.token;
    if (a && c.ok) {
      EXPECT_EQ(a->byte, c.byte) << c.token;
      EXPECT_EQ(a->bit, c.bit) << c.token;
    }
  }
}

// The desktop program runs under the user's locale (Qt sets it at start), where
// the decimal separator is often a comma; a statement's 1.5 must still be byte 1
// bit 5.
TEST(BitAddress, ReadsAPointWhateverTheNumericLocale) {
  std::optional<BitAddress> a;
  std::optional<double> t, e;
  {
    test::CommaLocale comma;
    ORVEX_REQUIRE_COMMA_LOCALE(comma);
    a = ParseBitAddress("1.5");
    t = ParseRealNumber("250.1");
    e = ParseRealNumber("1.5E1");
  }
  // The assertion ends the test before an empty optional could be dereferenced below.
  ASSERT_TRUE(a && t && e);
  EXPECT_EQ(a->byte, 1);
  EXPECT_EQ(a->bit, 5);
  EXPECT_DOUBLE_EQ(*t, 250.1);
  EXPECT_DOUBLE_EQ(*e, 15.0);
}

}  // namespace
}  // namespace orvex
