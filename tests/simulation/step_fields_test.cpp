/*
 * Checks the conversion between the text of a step field and a signed 16-bit value in binary,
 * decimal and hexadecimal. One table goes from text to value and includes texts that must be
 * refused. The other goes from value to text and then back again, so the two directions are held
 * to each other.
 */
#include "simulation/step_fields.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

constexpr StepFormat kBin = StepFormat::Binary;
constexpr StepFormat kDec = StepFormat::Decimal;
constexpr StepFormat kHex = StepFormat::Hex;

struct ValueCase {
  StepFormat format;
  const char* text;
  // Empty when the text must be refused. Decimal 40000 is not refused but wraps: 40000 - 65536 =
  // -25536.
  std::optional<int16_t> value;
};

TEST(StepFields, ValueOfATextInEachFormat) {
  const ValueCase cases[] = {
      // Binary: short texts have leading zeros; 16 digits at most; only 0 and 1.
      {kBin, "101", 5},
      {kBin, "1111111111111111", -1},
      {kBin, "1000000000000000", INT16_MIN},
      {kBin, "10000000000000000", std::nullopt},
      {kBin, "2", std::nullopt},
      {kBin, "", std::nullopt},
      // Decimal: a whole number as an operand reads it, low 16 bits.
      {kDec, "12", 12},
      {kDec, "-5", -5},
      {kDec, "40000", -25536},
      {kDec, "$FF", 255},
      {kDec, "-", std::nullopt},
      {kDec, "1A", std::nullopt},
      {kDec, "", std::nullopt},
      // Hexadecimal: 4 upper-case digits at most.
      {kHex, "000C", 12},
      {kHex, "FFFF", -1},
      {kHex, "7", 7},
      {kHex, "10000", std::nullopt},
      {kHex, "c", std::nullopt},
      {kHex, "G", std::nullopt},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(StepFieldValue(c.format, c.text), c.value) << c.text;
    // Acceptance must agree with conversion, so a text is accepted exactly when it yields a value.
    EXPECT_EQ(StepFieldAccepts(c.format, c.text), c.value.has_value()) << c.text;
  }
}

struct TextCase {
  int16_t value;
  const char* binary;
  const char* decimal;
  const char* hex;
};

TEST(StepFields, TextOfAValueRoundTrips) {
  const TextCase cases[] = {
      {0, "0000000000000000", "0", "0000"},
      {12, "0000000000001100", "12", "000C"},
      {-1, "1111111111111111", "-1", "FFFF"},
      {INT16_MIN, "1000000000000000", "-32768", "8000"},
      {0x1234, "0001001000110100", "4660", "1234"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(StepFieldText(kBin, c.value), c.binary);
    EXPECT_EQ(StepFieldText(kDec, c.value), c.decimal);
    EXPECT_EQ(StepFieldText(kHex, c.value), c.hex);
    // Reading back must restore the sign: -1 is written as FFFF in hex and must return as -1, not
    // 65535.
    for (StepFormat f : {kBin, kDec, kHex})
      EXPECT_EQ(StepFieldValue(f, StepFieldText(f, c.value)), c.value) << c.decimal;
  }
}

}  // namespace
}  // namespace orvex
