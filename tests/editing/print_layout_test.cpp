/*
 * Checks the printed layout of blocks by recording the calls made to a print device instead of
 * printing. Each test selects blocks in a Printout, prints once and then looks up the recorded
 * texts by prefix or position to check coordinates, page numbers and page breaks. The expected
 * coordinates rest on the line pitch of 50 that the recorder's font size gives.
 */
#include "editing/print_layout.h"

#include <gtest/gtest.h>

#include "tests/support/print_recorder.h"

namespace orvex {
namespace {

using Call = RecordingPrintDevice::Call;

// A block of n lines "L KF +i".
std::unique_ptr<BlockRecord> Block(char type, int number, int n) {
  ParseOptions options;
  std::vector<StatementLine> lines;
  for (int i = 1; i <= n; ++i)
    lines.push_back(ParseStatementLine("L KF +" + std::to_string(i), options));
  return std::make_unique<BlockRecord>(type, static_cast<int16_t>(number), std::move(lines));
}

struct Printout {
  RecordingPrintDevice device;
  BlockStore store;
  PrintOptions options;
  ParseOptions parsing;

  // The block must be registered first, since the mark is set on the directory entry that
  // registering creates. Printing then takes the same directory as its selection.
  void Select(char type, int number, int lines) {
    store.Register(Block(type, number, lines));
    DirectoryColumn& c = store.Directory().columns[static_cast<size_t>(BlockDirectory::ColumnOf(type))];
    for (int i = 0; i < c.count; ++i)
      if (c.entries[static_cast<size_t>(i)].number == number) c.entries[static_cast<size_t>(i)].selected = 1;
  }
  void Print() {
    // A failed ASSERT leaves only this helper; the calling test goes on with whatever was
    // recorded.
    ASSERT_TRUE(PrintBlocks(device, store, store.Directory(), "MOTOR", options, {5, 3, 1999}, parsing));
  }
  std::vector<Call> Texts(std::string_view prefix) const {
    std::vector<Call> found;
    for (const Call& c : device.calls)
      if (c.what == "text" && c.text.starts_with(prefix)) found.push_back(c);
    return found;
  }
  // The block lines: everything drawn at x = 200.
  std::vector<Call> Lines() const {
    std::vector<Call> found;
    for (const Call& c : device.calls)
      if (c.what == "text" && c.x == 200) found.push_back(c);
    return found;
  }
  int Count(std::string_view what) const {
    int n = 0;
    for (const Call& c : device.calls) n += c.what == what;
    return n;
  }
};

TEST(PrintLayout, HeaderTitleAndLinesOfOneBlock) {
  Printout p;
  p.Select('O', 1, 3);
  p.Print();
  // The recorder's fonts reach 28 units at height 47: pitch 50.
  const std::vector<Call> date = p.Texts(" 5/ 3/1999");
  ASSERT_EQ(date.size(), 1u);
  EXPECT_EQ(date[0].font.escapement, 900);
  EXPECT_EQ(date[0].x, 100);
  EXPECT_EQ(date[0].y, 300);
  EXPECT_EQ(date[0].font.height, 47);
  const std::vector<Call> page = p.Texts("Pag ");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].text, "Pag  1/1");
  // The page number is right-aligned: its 8 characters of 28 units end 30 units before the page
  // edge.
  EXPECT_EQ(page[0].x + 8 * 28, p.device.pageWidth - 30);
  EXPECT_EQ(page[0].y, 10);
  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // \xF3 escape.
  const std::vector<Call> title = p.Texts("MOTOR: M\xF3" "dulo OB   1");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].y, 10);
  const std::vector<Call> lines = p.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "   1.      :\tL\tKF\t+1\t");
  EXPECT_EQ(lines[0].x, 200);
  EXPECT_EQ(lines[0].y, 80);
  EXPECT_EQ(lines[2].y, 180);
  for (const Call& c : p.device.calls)
    if (c.what == "rect") {
      EXPECT_EQ(c.y, 5);
      EXPECT_EQ(c.x, title[0].x - 10);
      EXPECT_EQ(c.bottom, 15 + 47);
    }
}

TEST(PrintLayout, SixtyFourLinesOnePerPage) {
  Printout p;
  p.Select('P', 1, 64);
  p.Print();
  const std::vector<Call> pages = p.Texts("Pag ");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].text, "Pag  1/2");
  EXPECT_EQ(pages[1].text, "Pag  2/2");
  // Page 1 holds the title and all 64 lines; page 2 only the header; the page
  // started after the block stays open.
  EXPECT_EQ(p.Count("end-page"), 2);
  EXPECT_EQ(p.Count("start-page"), 3);
  EXPECT_EQ(p.device.calls.back().what, "end-doc");
  EXPECT_EQ(p.Texts("  64.").at(0).y, (66 - 2) * 50 + 30);
}

TEST(PrintLayout, SeveralBlocksPerPageCarryOn) {
  Printout p;
  p.options.oneBlockPerPage = false;
  p.Select('O', 1, 60);
  p.Select('P', 2, 10);
  p.Print();
  // (60 + 2 + 10 + 2) / 63 + 1 pages; the second title stands where the first
  // block ended, on page 1; its lines run over to page 2.
  const std::vector<Call> pages = p.Texts("Pag ");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].text, "Pag  1/2");
  EXPECT_EQ(pages[1].text, "Pag  2/2");
  const std::vector<Call> second = p.Texts("MOTOR: M\xF3" "dulo PB   2");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].y, (63 - 1) * 50 + 10);
  // PB 2 line 3 is the first after the break: line position 3 of page 2.
  std::vector<Call> lines = p.Lines();
  ASSERT_EQ(lines.size(), 70u);
  EXPECT_EQ(lines[62].text.substr(0, 5), "   3.");
  EXPECT_EQ(lines[62].y, 80);
  EXPECT_EQ(p.Count("end-page"), 2);
}

TEST(PrintLayout, AllOptionsOff) {
  Printout p;
  p.options = {true, false, false, false};
  p.Select('F', 3, 2);
  p.Print();
  EXPECT_TRUE(p.Texts("Pag").empty());
  EXPECT_TRUE(p.Texts(" 5/").empty());
  const std::vector<Call> lines = p.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Without line numbers only blanks stand before the colon; the tab-separated fields stay the
  // same.
  EXPECT_EQ(lines[0].text, "       :\tL\tKF\t+1\t");
}

TEST(PrintLayout, DateText) {
  EXPECT_EQ(PrintDateText({21, 12, 1999}), "21/12/1999");
  // Day and month are padded with a blank, not a zero, which keeps the date 10 characters long.
  EXPECT_EQ(PrintDateText({5, 3, 1999}), " 5/ 3/1999");
}

}  // namespace
}  // namespace orvex
