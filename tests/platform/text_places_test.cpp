#include "platform/text_places.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(TextPlaces, LineAndColumnCountCharacters) {
  const std::string text = "{\n  \"título\": ,\n}";
  const struct {
    size_t offset;
    int line, column;
  } rows[] = {
      {0, 1, 1},
      {2, 2, 1},                    // just after the newline
      {text.find(','), 2, 13},      // "í" is two bytes, one column
      {text.size() + 10, 3, 2},     // past the end: the end
  };
  for (const auto& row : rows) {
    const TextPlace p = TextPlaceAt(text, row.offset);
    EXPECT_EQ(p.line, row.line) << row.offset;
    EXPECT_EQ(p.column, row.column) << row.offset;
  }
}

TEST(TextPlaces, WordsSplitAtAnyBlank) {
  EXPECT_EQ(LineWords("  set\tE 0.0   1\r"), (std::vector<std::string>{"set", "E", "0.0", "1"}));
  EXPECT_TRUE(LineWords(" \t ").empty());
}

}  // namespace
}  // namespace orvex
