#include "blocks/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace orvex {
namespace {

// A block file shown in an editor and saved again keeps every byte, the five
// that Windows-1252 leaves unassigned included (they travel as the control
// characters of the same number, as the Windows conversion does).
TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte)), byte) << "byte " << b;
  }
}

TEST(Codepage, Conversions) {
  struct Case {
    const char* name;
    std::string cp1252;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", "U E 0.0", "U E 0.0"},
      {"accented letter", "\xE9", "\xC3\xA9"},
      {"euro sign", "\x80", "\xE2\x82\xAC"},
      {"unassigned byte", "\x81", "\xC2\x81"},
      {"curly quote", "\x93", "\xE2\x80\x9C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.name;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
  }
  EXPECT_EQ(Utf8ToCp1252("\xE2\x86\x92"), "?") << "an arrow has no byte";
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?") << "a cut sequence";
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), "?") << "U+0080 is not the euro sign's byte";
}

}  // namespace
}  // namespace orvex
