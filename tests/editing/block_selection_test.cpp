/*
 * Checks the block list behind a selection dialog: four columns filled from a BlockDirectory, read
 * through a window of five rows. Paging moves one column's window, while clicks and whole-column
 * selection set marks on the directory entries, so marks outlast paging. The last test fills a
 * directory from real files in a temporary folder.
 */
#include "editing/block_selection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace orvex {
namespace {

BlockDirectory WithBlocks(char type, int count) {
  BlockDirectory d;
  for (int i = 1; i <= count; ++i) d.Add(type, static_cast<int16_t>(i));
  return d;
}

TEST(BlockSelection, RowTexts) {
  BlockDirectory d;
  d.Add('O', 1);
  d.Add('P', 10);
  d.Add('D', 255);
  const BlockSelection s(d);
  EXPECT_EQ(s.RowText(0, 0), "OB  1");
  EXPECT_EQ(s.RowText(1, 0), "PB 10");
  EXPECT_EQ(s.RowText(3, 0), "DB255");
  EXPECT_EQ(s.RowText(0, 1), " --- ");
  EXPECT_EQ(s.RowText(2, 0), " --- ");
  EXPECT_FALSE(s.RowChecked(0, 0));
}

TEST(BlockSelection, PagingSevenBlocks) {
  BlockSelection s(WithBlocks('P', 7));
  EXPECT_FALSE(s.PageUp(1));
  // Seven blocks make two pages of five rows: the second shows 6 and 7 and three empty rows, so a
  // further page down is refused.
  ASSERT_TRUE(s.PageDown(1));
  EXPECT_EQ(s.RowText(1, 0), "PB  6");
  EXPECT_EQ(s.RowText(1, 1), "PB  7");
  for (int r = 2; r < 5; ++r) EXPECT_EQ(s.RowText(1, r), " --- ");
  EXPECT_FALSE(s.PageDown(1));
  EXPECT_TRUE(s.PageUp(1));
  EXPECT_FALSE(s.PageUp(1));
  EXPECT_EQ(s.RowText(1, 0), "PB  1");
  // An empty column always beeps.
  EXPECT_FALSE(s.PageDown(0));
}

TEST(BlockSelection, ToggleKeepsAcrossPagesAndEmptyRowsDoNothing) {
  BlockSelection s(WithBlocks('P', 7));
  s.ClickRow(1, 1);
  ASSERT_TRUE(s.PageDown(1));
  // Row 1 now shows PB 7; the click marked PB 2, which is off the page but keeps its mark.
  EXPECT_FALSE(s.RowChecked(1, 1));
  s.ClickRow(1, 3);  // an empty row
  EXPECT_FALSE(s.RowChecked(1, 3));
  ASSERT_TRUE(s.PageUp(1));
  EXPECT_TRUE(s.RowChecked(1, 1));
  EXPECT_TRUE(s.AnySelected());
  s.ClickRow(1, 1);
  EXPECT_FALSE(s.AnySelected());
}

TEST(BlockSelection, SelectColumnOfSixtyFour) {
  BlockSelection s(WithBlocks('F', 70));  // the column lists 64 of them
  s.SelectColumn(2);
  const DirectoryColumn& c = s.Directory().columns[2];
  EXPECT_EQ(c.count, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(c.entries[static_cast<size_t>(i)].selected, 1) << i;
  EXPECT_TRUE(s.RowChecked(2, 4));
}

TEST(ProgramFileDirectory, ListsTheProgramsBlockFiles) {
  // The process id keeps parallel runs from sharing the folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvex-selection-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* name : {"MOTOR.O01", "motor.p0a", "MOTOR.S01", "MOTOR.D05", "MOTOR.CFG",
                           "OTRO.O02", "MOTOR.F01"})
    std::ofstream(dir / name) << "BE\r\n";
  std::filesystem::create_directories(dir / "MOTOR.P02");  // a folder is no block
  const BlockDirectory d = ProgramFileDirectory(dir, "motor");
  // Names match whatever their case, and the number is hexadecimal, so motor.p0a is PB 10. The
  // .S01, .CFG and OTRO files add nothing to the first three counts. EXPECT rather than ASSERT
  // lets a failed check still reach the removal of the folder.
  EXPECT_EQ(d.columns[0].count, 1);
  EXPECT_EQ(d.columns[1].count, 1);
  EXPECT_EQ(d.columns[1].entries[0].number, 10);
  EXPECT_EQ(d.columns[2].count, 1);
  EXPECT_EQ(d.columns[3].entries[0].number, 5);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvex
