/*
 * Checks the two conversions between item values and text: ItemValueText writes a double or a
 * Real6, and ParsePokeInteger reads a 32-bit integer or gives nullopt. Both are driven by tables
 * of input and expected result.
 */
#include "exchange/common/item_text.h"

#include <gtest/gtest.h>

#include <clocale>

#include "exchange/common/real6.h"

namespace orvex {
namespace {

TEST(ItemValueText, GeneralFormatWithFifteenDigits) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {0, "0"},          {1, "1"},
      {255, "255"},      {-3, "-3"},
      {12.5, "12.5"},    {-32767, "-32767"},
      {0.1, "0.1"},      {1.0 / 3, "0.333333333333333"},
      {0.00001, "0.00001"}, {0.000001, "1E-6"},
      {1e-9, "1E-9"},    {123456789012345, "123456789012345"},
      {1e15, "1E15"},    {1.5e20, "1.5E20"},
      {9.9999999999999999e14, "1E15"}, {-2.5e-7, "-2.5E-7"},
  };
  // Plain notation holds down to 0.00001 and up to 15 digits before the point; beyond that an
  // exponent appears, without plus sign or padding, as in 1E-6 and 1E15.
  for (const auto& row : rows) EXPECT_EQ(ItemValueText(row.value), row.text) << row.value;
  // A Real6 is read with the fewest digits that give it back.
  EXPECT_EQ(ItemValueText(kItemUnset), "1E-9");
  EXPECT_EQ(ItemValueText(Real6FromDouble(0.1)), "0.1");
  EXPECT_EQ(ItemValueText(Real6FromDouble(-32767)), "-32767");
  EXPECT_EQ(ItemValueText(Real6FromDouble(1.0 / 3)), "0.3333333333335");
}

TEST(ItemValueText, PointEvenUnderACommaLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The string setlocale returns may be overwritten by a later call, so it is copied before the
  // locale changes. The locale belongs to the whole process and has to be put back for later
  // tests.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "es_ES.UTF-8")) GTEST_SKIP() << "no Spanish locale";
  EXPECT_EQ(ItemValueText(12.5), "12.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParsePokeInteger, IntegersAndEverythingElse) {
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } rows[] = {
      {"12", 12},
      {"-1", -1},
      {"$10", 16},
      {"  +7", 7},
      {"\t-0", 0},
      {"$ffff", 65535},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$123456789", std::nullopt},
      {"1.5", std::nullopt},
      {"1\r\n", std::nullopt},
      {"12 ", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x10", std::nullopt},
      {"$1G", std::nullopt},
  };
  // Blanks and a sign may lead, but nothing may follow the digits. Hexadecimal fills all 32 bits,
  // so $FFFFFFFF is -1, while decimal 2147483648 is out of range.
  for (const auto& row : rows) EXPECT_EQ(ParsePokeInteger(row.text), row.value) << row.text;
}

}  // namespace
}  // namespace orvex
