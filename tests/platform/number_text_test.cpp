#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/number_samples.h"
#include "support/comma_locale.h"

namespace orvex {
namespace {

// Texts every build must write and read alike, with the reason each row is here.
TEST(NumberText, Table) {
  const struct {
    double value;
    int decimals;
    const char* fixed;
    const char* scientific;
  } rows[] = {
      {10.0, 3, "10.000", "1.000e+01"},                // the rack's display
      {-12.5, 3, "-12.500", "-1.250e+01"},
      {4.0048828125, 3, "4.005", "4.005e+00"},         // 4 mA + 1/1024 of the range: rounds up
      {0.25, 1, "0.2", "2.5e-01"},                     // an exact half goes to the even digit
      {0.75, 1, "0.8", "7.5e-01"},
      {0.35, 1, "0.3", "3.5e-01"},                     // 0.35 lies below the half
      {2.5, 0, "2", "2e+00"},
      {-0.0, 1, "-0.0", "-0.0e+00"},                   // the trace's "-0" is its own affair
      {1e-9, 14, "0.00000000100000", "1.00000000000000e-09"},  // a new item's value
      {9.9999999999999996, 14, "10.00000000000000", "1.00000000000000e+01"},
      {32767.0, 4, "32767.0000", "3.2767e+04"},
      {1e300, 0, nullptr, "1e+300"},                   // longer than any fixed buffer
      {5e-324, 2, "0.00", "4.94e-324"},                // the smallest double
  };
  for (const auto& row : rows) {
    if (row.fixed) {
      EXPECT_EQ(FixedNumberText(row.value, row.decimals), row.fixed) << row.value;
    }
    EXPECT_EQ(ScientificNumberText(row.value, row.decimals), row.scientific) << row.value;
  }
  EXPECT_EQ(FixedNumberText(1e300, 0).size(), 301u);
  EXPECT_EQ(FixedNumberText(1e300, 0).substr(0, 6), "100000");
}

// The short form of the scene's values, the trace's coordinates and the grades.
TEST(NumberText, ShortForm) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } rows[] = {
      {73.5, 1, "73.5"},   {100, 1, "100"},    {2.25, 2, "2.25"},  {2.5, 2, "2.5"},
      {-0.04, 1, "0"},     {-0.0, 2, "0"},     {-2.25, 2, "-2.25"}, {0.049, 1, "0"},
      {1.96, 1, "2"},      {1234.5, 0, "1235"}, {10, 2, "10"},
  };
  for (const auto& row : rows) EXPECT_EQ(ShortNumberText(row.value, row.decimals), row.text) << row.value;
}

TEST(NumberText, Reading) {
  const double smallest = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* text;
    NumberRead status;
    double value;
  } rows[] = {
      {"0.0", NumberRead::Ok, 0.0},
      {"127.7", NumberRead::Ok, 127.7},
      {"-3.25", NumberRead::Ok, -3.25},
      {".5", NumberRead::Ok, 0.5},
      {"5.", NumberRead::Ok, 5.0},
      {"1E-9", NumberRead::Ok, 1e-9},
      {"1e+3", NumberRead::Ok, 1000.0},
      {"0e999", NumberRead::Ok, 0.0},
      {"0.1000000000000000055511151231257827", NumberRead::Ok, 0.1},
      {"1.7976931348623157e308", NumberRead::Ok, std::numeric_limits<double>::max()},
      {"4.9e-324", NumberRead::Ok, smallest},       // below the normal range, still a number
      {"1e-310", NumberRead::Ok, 1e-310},
      {"1.8e308", NumberRead::TooLarge, 0},
      {"1e400", NumberRead::TooLarge, 0},
      {"-1e400", NumberRead::TooLarge, 0},
      {"2.4e-324", NumberRead::TooSmall, 0},        // nearer to 0 than to the smallest double
      {"1e-400", NumberRead::TooSmall, 0},
      // What the C library's reader would take but a number text is not.
      {"+1", NumberRead::NotANumber, 0},
      {" 1", NumberRead::NotANumber, 0},
      {"1 ", NumberRead::NotANumber, 0},
      {"0x10", NumberRead::NotANumber, 0},
      {"inf", NumberRead::NotANumber, 0},
      {"nan", NumberRead::NotANumber, 0},
      {"1,5", NumberRead::NotANumber, 0},
      {"1e", NumberRead::NotANumber, 0},
      {"1.2.3", NumberRead::NotANumber, 0},
      {"--1", NumberRead::NotANumber, 0},
      {"-", NumberRead::NotANumber, 0},
      {".", NumberRead::NotANumber, 0},
      {"", NumberRead::NotANumber, 0},
  };
  for (const auto& row : rows) {
    const NumberReadResult r = ReadNumberText(row.text);
    EXPECT_EQ(r.status, row.status) << row.text;
    EXPECT_EQ(r.value, row.value) << row.text;
  }
  EXPECT_TRUE(std::signbit(ReadNumberText("-0").value));
}

TEST(NumberText, PointUnderACommaLocale) {
  test::CommaLocale comma;
  ORVEX_REQUIRE_COMMA_LOCALE(comma);
  EXPECT_EQ(FixedNumberText(-12.5, 3), "-12.500");
  EXPECT_EQ(ScientificNumberText(1500, 2), "1.50e+03");
  EXPECT_EQ(ShortNumberText(73.5, 2), "73.5");
  EXPECT_EQ(ReadNumberText("1.5").value, 1.5);
  EXPECT_EQ(ReadNumberText("1,5").status, NumberRead::NotANumber);
}

#if defined(__cpp_lib_to_chars)
// Where the standard library converts doubles itself, the texts and values
// equal its own, over the values each user of these conversions meets.

std::string StdFixed(double value, int decimals) {
  char buffer[512];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               decimals);
  return std::string(buffer, r.ptr);
}

std::string StdScientific(double value, int decimals) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                               std::chars_format::scientific, decimals);
  return std::string(buffer, r.ptr);
}

TEST(NumberTextAsStandardLibrary, RackDisplay) {
  for (double x : test::RackReadings()) ASSERT_EQ(FixedNumberText(x, 3), StdFixed(x, 3)) << x;
}

TEST(NumberTextAsStandardLibrary, TraceCoordinates) {
  for (double v : test::TraceCoordinates()) ASSERT_EQ(FixedNumberText(v, 1), StdFixed(v, 1)) << v;
}

TEST(NumberTextAsStandardLibrary, GeneralNumberDigits) {
  // The item values: scientific at 0..14 decimals, and fixed at as many as
  // the exponent leaves.
  for (double v : test::SampleDoubles()) {
    for (int decimals = 0; decimals <= 14; ++decimals) {
      ASSERT_EQ(ScientificNumberText(v, decimals), StdScientific(v, decimals)) << v;
      if (std::fabs(v) < 1e15) {
        ASSERT_EQ(FixedNumberText(v, decimals + 5), StdFixed(v, decimals + 5)) << v;
      }
    }
  }
}

TEST(NumberTextAsStandardLibrary, Reading) {
  // The texts written above read back, and digit strings of every length with
  // exponents into and past both ends of the range.
  std::vector<std::string> texts;
  for (double v : test::SampleDoubles()) {
    texts.push_back(StdScientific(v, 16));
    texts.push_back(StdScientific(v, 3));
    if (std::fabs(v) < 1e20) texts.push_back(StdFixed(v, 4));
  }
  for (const std::string& text : test::SampleDecimalTexts()) texts.push_back(text);
  for (const std::string& text : texts) {
    double expected = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
    const NumberReadResult got = ReadNumberText(text);
    if (r.ec == std::errc::result_out_of_range) {
      ASSERT_NE(got.status, NumberRead::Ok) << text;
      continue;
    }
    ASSERT_EQ(r.ec, std::errc()) << text;
    ASSERT_EQ(got.status, NumberRead::Ok) << text;
    ASSERT_EQ(std::memcmp(&got.value, &expected, sizeof expected), 0) << text;
  }
}
#endif

}  // namespace
}  // namespace orvex
