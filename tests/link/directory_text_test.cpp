/*
 * Checks how block designations, the controller's directory and its display turn into text and
 * back. One directory entry is five characters: a blank, the type letter and the number padded to
 * three places. The writer, the parser and the display all rely on that width.
 */
#include "link/directory_text.h"

#include <gtest/gtest.h>

#include "link/link_context.h"

namespace orvex {
namespace {

TEST(LinkDirectory, DesignationsBothWays) {
  struct Case {
    const char* text;
    bool valid;
    char type;
    int number;
  };
  // After the type letter exactly two hexadecimal digits must follow, in either case, so d0a gives
  // 10, while O1 is too short, O011 too long and G no digit.
  for (const Case& c : {Case{"O01", true, 'O', 1}, Case{"d0a", true, 'D', 10}, Case{"PFF", true, 'P', 255},
                        Case{"S01", false, 0, 0}, Case{"O1", false, 0, 0}, Case{"O0G", false, 0, 0},
                        Case{"O011", false, 0, 0}}) {
    const std::optional<BlockId> id = ParseDesignation(c.text);
    ASSERT_EQ(id.has_value(), c.valid) << c.text;
    if (!id) continue;
    EXPECT_EQ(id->type, c.type) << c.text;
    EXPECT_EQ(id->number, c.number) << c.text;
  }
  // Only the low byte shows in the two digits: 300 is 0x12C, which leaves 2C.
  EXPECT_EQ(DesignationText({'D', 300}), "D2C");
}

TEST(LinkDirectory, TextReadsBackIntoTheColumns) {
  const std::string text = DirectoryText({{'O', 1}, {'P', 10}, {'F', 255}, {'D', 2}});
  EXPECT_EQ(text, " O  1 P 10 F255 D  2");
  BlockDirectory directory;
  LinkError error;
  ASSERT_TRUE(ParseDirectoryText(text + "xx", directory, error)) << LinkErrorText(error);  // the tail is no entry
  EXPECT_EQ(directory.columns[0].entries[0].number, 1);
  EXPECT_EQ(directory.columns[1].entries[0].number, 10);
  EXPECT_EQ(directory.columns[2].entries[0].number, 255);
  EXPECT_EQ(directory.columns[3].entries[0].number, 2);
  EXPECT_EQ(BlockListName({'O', 1}), "OB  1");
  // 51 entries fit into 255 characters; the 52nd is left out.
  std::vector<BlockId> many(52, BlockId{'D', 9});
  EXPECT_EQ(DirectoryText(many).size(), 255u);
}

TEST(LinkDirectory, BadEntriesStopTheParse) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{" O  1 S  1", "Detectado módulo no reconocido: S  1"},
                        Case{" Oabc", "Conversión de número de módulo errónea."}}) {
    BlockDirectory directory;
    LinkError error;
    EXPECT_FALSE(ParseDirectoryText(c.text, directory, error)) << c.text;
    EXPECT_EQ(LinkErrorText(error), c.error);
  }
}

TEST(LinkDirectory, DisplayPutsFiveEntriesOnALine) {
  EXPECT_EQ(DirectoryDisplay(" O  1 P  1 P  2 P  3 F  1"), " O  1, P  1, P  2, P  3, F  1");
  // The break comes after the comma of the fifth entry and only when a sixth follows; five entries
  // alone end without a comma.
  EXPECT_EQ(DirectoryDisplay(" O  1 P  1 P  2 P  3 F  1 D  2"),
            " O  1, P  1, P  2, P  3, F  1,\r D  2");
}

TEST(LinkContextTest, PortAndTexts) {
  // The settings 0, 5 and -3 lie outside ports 1 to 4 and fall back to 1.
  for (const auto& [setting, port] : {std::pair{0, 1}, {1, 1}, {4, 4}, {5, 1}, {-3, 1}})
    EXPECT_EQ(LinkContext(setting).port, port) << setting;
  LinkContext context(2);
  context.SetPath(std::string(50, 'x'));
  EXPECT_EQ(context.path.size(), 40u);
}

}  // namespace
}  // namespace orvex
