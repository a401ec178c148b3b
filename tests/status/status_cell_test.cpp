/*
 * Checks the status cells with tables of inputs and exact results, from the place of a cell in the
 * grid to the text that its settings leave in the profile. Layout is compared as numbers, so a
 * changed pitch or margin shows up here as a different coordinate. The selector and display tests
 * drive one object through a sequence in which each step depends on the ones before it. The tests
 * share no objects and can run in any order.
 */
#include "status/status_cell.h"

#include <gtest/gtest.h>

#include "status/digit_layout.h"
#include "status/status_grid.h"
#include "status/status_settings.h"

namespace orvex {
namespace {

using K = OperandKind;
using F = DisplayFormat;

// ---- The grid

TEST(StatusGrid, CellsFillColumnByColumn) {
  struct Case {
    int index, rows;
    CellPlace place;
  };
  // Numbering starts at 1 and runs down a column before it moves right. Steps are 170 across and
  // 95 down, plus 1: cell 3 of 2 rows opens the second column, so its x is 170 + 1 = 171 and its y
  // is 1.
  const Case cases[] = {
      {1, 2, {1, 1}},     {2, 2, {1, 96}},   {3, 2, {171, 1}},
      {4, 2, {171, 96}},  {5, 2, {341, 1}},  {50, 1, {49 * 170 + 1, 1}},
      {50, 50, {1, 49 * 95 + 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellPosition(c.index, c.rows), c.place) << c.index << " of " << c.rows << " rows";
}

TEST(StatusGrid, ClampKeepsRowsAndCutsColumns) {
  struct Case {
    const char* name;
    int rows, columns;
    GridSize grid;
  };
  // Rows are limited first, to 1 to 50, and columns then get at most 50 divided by the rows,
  // rounded down. With 7 rows that is 7 columns, so 49 cells; with 70 rows the rows stop at 50 and
  // leave one column.
  const Case cases[] = {
      {"default", 1, 1, {1, 1}},
      {"exactly 50", 10, 5, {10, 5}},
      {"columns give way", 10, 9, {10, 5}},
      {"one row of many", 1, 80, {1, 50}},
      {"rows beyond 50", 70, 3, {50, 1}},
      {"zero and negative", 0, -4, {1, 1}},
      {"7 x 8", 7, 8, {7, 7}},
  };
  for (const Case& c : cases) {
    const GridSize grid = ClampGrid(c.rows, c.columns);
    EXPECT_EQ(grid, c.grid) << c.name;
    EXPECT_LE(grid.cells(), kStatusCells) << c.name;
  }
}

TEST(StatusGrid, ScrollsOnlyWhenTheCellsDoNotFit) {
  EXPECT_EQ(StatusScrollRange(2, 170, 335), 340);  // 335 wide: 340 − 5 reaches it
  EXPECT_EQ(StatusScrollRange(2, 170, 336), 0);
  // The maximum is the part that does not fit, 3 × 170 − 300 = 210, and it stays at 0 when
  // everything fits.
  EXPECT_EQ(StatusScrollMaximum(3, 170, 300), 210);
  EXPECT_EQ(StatusScrollMaximum(1, 95, 200), 0);
}

// ---- The display's glyphs

TEST(DigitLayout, RightAlignedAtTwoPitches) {
  // Each pair is the glyph's offset, then its place across. Digit n has offset 10 × (n + 1) and A
  // counts as 10, hence 110. The last character sits at 146 and each earlier one 12 further left.
  EXPECT_EQ(LayoutDigits("1"), (std::vector<GlyphPlace>{{20, 146}}));
  EXPECT_EQ(LayoutDigits("-1"), (std::vector<GlyphPlace>{{170, 134}, {20, 146}}));
  EXPECT_EQ(LayoutDigits("A3"), (std::vector<GlyphPlace>{{110, 134}, {40, 146}}));
  EXPECT_EQ(LayoutDigits("150.2"),
            (std::vector<GlyphPlace>{{20, 98}, {60, 110}, {10, 122}, {180, 134}, {30, 146}}));
  // 8 characters still step 12; 9 and more step 10 and end at 152
  EXPECT_EQ(LayoutDigits("10100011").front(), (GlyphPlace{20, 62}));
  // Nine characters counted back from 152 start at 152 − 8 × 10 = 72, and sixteen start at 2. With
  // a step of 12 from 146 the sixteenth would land at −34.
  EXPECT_EQ(LayoutDigits("-32768000").front(), (GlyphPlace{170, 72}));
  const std::vector<GlyphPlace> sixteen = LayoutDigits("1111111111111111");
  EXPECT_EQ(sixteen.front(), (GlyphPlace{20, 2}));
  EXPECT_EQ(sixteen.back(), (GlyphPlace{20, 152}));
  // the dots of an unreadable operand; a character without glyph keeps its place
  EXPECT_EQ(LayoutDigits(" . . . . . . . .")[1], (GlyphPlace{180, 12}));
  EXPECT_EQ(LayoutDigits("1x1"), (std::vector<GlyphPlace>{{20, 122}, {-1, 134}, {20, 146}}));
}

// ---- Selectors

std::string Show(const OperandRef& r) { return OperandText(r); }

TEST(CellSelectors, RangesFollowTheKind) {
  struct Case {
    const char* name;
    CellSide side;
    OperandRef setup;
    int kind;  // moved to after setup
    const char* shown;
  };
  // A change of kind cuts the fields to the new range. A word takes its byte and the next one, so
  // EW ends at 126 where E ends at 127. A third field of 9 drops to 7 when it becomes a bit, but
  // stays 9 under EB, which has no use for it.
  const Case cases[] = {
      {"EW at 127 becomes 126", CellSide::Simulation, {K::E, 127, 0}, 6, "EW 126.0"},
      {"MB keeps 200 in the simulation", CellSide::Simulation, {K::E, 127, 0}, 5, "MB 127.0"},
      {"M bits stop at 127", CellSide::Simulation, {K::MB, 255, 0}, 2, "M 127.0"},
      {"the controller's inputs reach 255", CellSide::Controller, {K::MB, 127, 0}, 0, "E 127.0"},
      {"the controller's flag bytes stop at 127", CellSide::Controller, {K::EB, 255, 0}, 5,
       "MB 127.0"},
      {"a disabled bit field keeps its value", CellSide::Simulation, {K::DW, 3, 9}, 3, "EB 3.9"},
      {"a block number becomes a bit", CellSide::Simulation, {K::DW, 3, 9}, 0, "E 3.7"},
  };
  for (const Case& c : cases) {
    CellSelectors s(c.side);
    s.Setup(c.setup);
    s.SetKind(c.kind);
    EXPECT_EQ(Show(s.ref()), c.shown) << c.name;
  }
}

TEST(CellSelectors, DataWordRemembersTheBitItRaised) {
  CellSelectors s(CellSide::Simulation);
  s.Setup({K::E, 4, 1});
  // The third field of a data word starts at 2, so bit 1 is raised to 2 and the 1 is remembered
  // for the way back.
  s.SetKind(static_cast<int>(K::DW));
  EXPECT_EQ(Show(s.ref()), "DW 4.2");
  EXPECT_EQ(s.thirdMinimum(), 2);
  s.SetNumber(9);  // other moves keep the memory
  s.SetKind(static_cast<int>(K::E));
  EXPECT_EQ(Show(s.ref()), "E 9.1");

  // a block chosen by the user stays when the kind goes back to a bit
  s.SetKind(static_cast<int>(K::DW));
  // Setting the third field by hand drops the remembered bit: A then shows 5, not 1.
  s.SetThird(5);
  s.SetKind(static_cast<int>(K::A));
  EXPECT_EQ(Show(s.ref()), "A 9.5");

  // a block read from the settings is not a raised bit
  s.Setup({K::DW, 10, 3});
  s.SetKind(static_cast<int>(K::M));
  EXPECT_EQ(Show(s.ref()), "M 10.3");
}

// ---- The display's memory

TEST(CellDisplay, DrawsOnChangeAndErasesWhenShorter) {
  CellDisplay d;
  using R = CellDisplay::Reading;
  // NeedsDraw compares with the reading last given to Take, so the order of the calls below
  // matters.
  ASSERT_TRUE(d.NeedsDraw(R{0}));  // a new cell draws once, background first
  EXPECT_TRUE(d.Take(R{0}, "0").erase);
  EXPECT_FALSE(d.NeedsDraw(R{0}));
  EXPECT_TRUE(d.NeedsDraw(R{150}));
  EXPECT_FALSE(d.Take(R{150}, "150").erase);
  EXPECT_TRUE(d.Take(R{9}, "9").erase);  // shorter: the old digits go
  EXPECT_TRUE(d.NeedsDraw(R{9, 0, false}));  // same value, now unreadable
  EXPECT_TRUE(d.NeedsDraw(R{9, 1, true}));   // a new time base
  d.Take(R{9}, "9");
  // With false, an unchanged value is painted again over itself; with true, the next Take also
  // asks for the background.
  d.RequestRedraw(false);
  EXPECT_TRUE(d.NeedsDraw(R{9}));
  EXPECT_FALSE(d.Take(R{9}, "9").erase);
  d.RequestRedraw(true);
  EXPECT_TRUE(d.Take(R{9}, "9").erase);
}

// ---- The controller's texts

TEST(ControllerCell, TextsOfValuesRead) {
  struct Case {
    K kind;
    double value;
    F format;
    const char* text;
  };
  // Bits ignore the format and show 1 for any value but 0, even −1. Decimal words drop the
  // fraction toward zero (−1.7 gives −1) and are signed 16-bit numbers, so 65535 reads −1. Hex is
  // padded to the operand's width: 150 is 0096.
  const Case cases[] = {
      {K::E, 5, F::Binary, "1"},        {K::A, 0, F::Hex, "0"},
      {K::M, -1, F::Binary, "1"},       {K::MB, 163, F::Binary, "10100011"},
      {K::MB, 163, F::Hex, "A3"},       {K::MW, -1, F::Hex, "FFFF"},
      {K::MW, -1.7, F::Decimal, "-1"},  {K::T, 1.5, F::Decimal, "1.50"},
      {K::T, 150, F::Hex, "0096"},      {K::Z, 999, F::Decimal, "999"},
      {K::DW, 65535, F::Decimal, "-1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ControllerCellText(c.kind, c.value, c.format), c.text)
        << OperandKindName(c.kind) << " " << c.value;
}

TEST(ControllerCell, RequestNotation) {
  struct Case {
    OperandRef ref;
    const char* text;
  };
  // Numbers are padded to three digits and kinds to two characters. The third field appears just
  // for bits and data words, so the 4 of MW 10 is dropped.
  const Case cases[] = {
      {{K::E, 5, 3}, "E  005.3"},      {{K::A, 255, 7}, "A  255.7"},
      {{K::MW, 10, 4}, "MW 010"},      {{K::EB, 0, 0}, "EB 000"},
      {{K::DW, 12, 3}, "DW 012.003"},  {{K::T, 4, 0}, "T  004"},
      {{K::Z, 127, 0}, "Z  127"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestText(c.ref), c.text);
}

// ---- Settings keys

TEST(CellSettings, FiftyCellsRoundTrip) {
  ProfileFile profile;
  std::vector<CellSetting> written;
  for (int i = 1; i <= kStatusCells; ++i) {
    // The numbers stay within 0 to 126, which even word operands accept, and the third field runs
    // from 2 to 9. The format is made from a letter, so this relies on the enumerators having the
    // character values B, D and H.
    const CellSetting s{{static_cast<K>(i % kOperandKindCount), i * 5 % 127, i % 8 + 2},
                        static_cast<F>("BDH"[i % 3])};
    written.push_back(s);
    WriteCellSetting(profile, kPcStatusSection, i, s);
  }
  const ProfileFile read = ProfileFile::Parse(profile.Text());
  for (int i = 1; i <= kStatusCells; ++i) {
    const CellSetting s = ReadCellSetting(read, kPcStatusSection, i);
    EXPECT_EQ(Show(s.ref), Show(written[static_cast<size_t>(i - 1)].ref)) << i;
    EXPECT_EQ(s.format, written[static_cast<size_t>(i - 1)].format) << i;
  }
  // Pins the stored spelling, which a round trip alone would not notice. For cell 9 the number is
  // 9 × 5 = 45, the third field 9 % 8 + 2 = 3, and 9 % 3 = 0 picks B.
  EXPECT_EQ(read.GetString(kPcStatusSection, "StatusSt9", ""), "DW 45.3");
  EXPECT_EQ(read.GetString(kPcStatusSection, "StatusCode9", ""), "Bin");
}

TEST(CellSettings, DefaultsAndHandEditedValues) {
  const ProfileFile profile = ProfileFile::Parse(
      "[VentanaStatusPC]\r\nStatusSt2=X 7.3\r\nStatusCode2=hex\r\nStatusSt3=MW 12\r\n"
      "StatusCode3=Hex\r\n");
  struct Case {
    int index;
    const char* operand;
    F format;
  };
  // Each part falls back by itself: an unknown letter becomes E but keeps 7.3, and a missing third
  // field reads as 0.
  const Case cases[] = {
      {1, "E 0.0", F::Decimal},  // missing keys
      {2, "E 7.3", F::Decimal},  // unknown area letter; codes are case-sensitive
      {3, "MW 12.0", F::Hex},
  };
  for (const Case& c : cases) {
    const CellSetting s = ReadCellSetting(profile, kPcStatusSection, c.index);
    EXPECT_EQ(Show(s.ref), c.operand) << c.index;
    EXPECT_EQ(s.format, c.format) << c.index;
  }
}

}  // namespace
}  // namespace orvex
