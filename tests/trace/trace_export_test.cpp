/*
 * Checks what a recorded trace looks like once exported as VCD or SVG or cut into lane segments.
 * Most cases start from one ten-tick recording made by Fixture, whose values are simple enough to
 * work out by hand. VCD text goes through ReadDump, which turns it into lists of changes by
 * variable name, while outside tools convert or render the files to show that other programs
 * accept them. Each test works in a folder of its own, removed at the end.
 */
#include "trace/trace_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "support/comma_locale.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;
using K = OperandKind;

// ---- A small dump reader: every variable's changes as "time:value", vectors
// written out to their full width, as a viewer would show them.

struct Dump {
  std::string timescale;
  std::map<std::string, int> widths;                                 // by name
  std::map<std::string, std::vector<std::string>> changes;           // by name
};

// Reads the dump word by word, not line by line. The first character of a word decides what it is,
// and a time mark applies to the changes after it until the next mark.
Dump ReadDump(const std::string& text) {
  Dump dump;
  std::map<std::string, std::string> names;  // id to name
  std::istringstream in(text);
  std::string word;
  int64_t time = 0;
  auto change = [&](const std::string& id, std::string value) {
    const auto name = names.find(id);
    // Changes of an id that no $var declared are dropped.
    if (name == names.end()) return;
    const int width = dump.widths[name->second];
    // A dump may shorten a vector by leaving out leading digits. A leading 1 is filled up with 0,
    // while 0, x and z repeat themselves: 1010 at width 8 becomes 00001010, and a single x at
    // width 16 becomes sixteen.
    if (static_cast<int>(value.size()) < width)
      value.insert(0, static_cast<size_t>(width) - value.size(), value[0] == '1' ? '0' : value[0]);
    dump.changes[name->second].push_back(std::to_string(time) + ":" + value);
  };
  while (in >> word) {
    if (word == "$timescale") {
      for (std::string part; in >> part && part != "$end";) dump.timescale += part;
    } else if (word == "$var") {
      std::string type, id, name, end;
      int width = 0;
      in >> type >> width >> id >> name;
      // Skips whatever stands between the name and $end, such as a bit range.
      while (in >> end && end != "$end") {}
      names[id] = name;
      dump.widths[name] = width;
    } else if (word[0] == '$') {
      // Only these sections have their text skipped. For other keywords just the word itself is
      // passed over, so values inside a $dumpvars block are read as ordinary changes and its $end
      // is ignored.
      if (word == "$comment" || word == "$date" || word == "$version")
        for (std::string part; in >> part && part != "$end";) {}
    } else if (word[0] == '#') {
      time = std::stoll(word.substr(1));
    } else if (word[0] == 'b' || word[0] == 'B') {
      std::string id;
      in >> id;
      // A vector has a blank between value and id, so the id is the next word; a single bit has
      // none, and "1!" is value 1 for id "!".
      change(id, word.substr(1));
    } else {
      change(word.substr(1), word.substr(0, 1));
    }
  }
  return dump;
}

// Cuts the fraction off, so pixel positions compare as whole numbers.
std::string Num(double v) { return std::to_string(static_cast<int>(v)); }

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TraceExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs from other build folders at the same time apart.
    dir = fs::temp_directory_path() /
          ("orvex-trace-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a command line; its output goes to a file of the folder.
  int Run(const std::string& command) {
    // The result is 0 when the command succeeds. Each run overwrites the log, so it holds the
    // output of the last command only.
    return std::system((command + " > '" + (dir / "tool.log").string() + "' 2>&1").c_str());
  }
  std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }
  void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // A bit that rises at tick 3 and falls at 7, a byte, a word that goes negative,
  // a timer counting down with time base 2, and one without record.
  TraceRecorder Fixture() {
    TraceRecorder r;
    r.Start({{K::E, 0, 0}, {K::EB, 1, 0}, {K::MW, 10, 0}, {K::T, 5, 0}, {K::T, 6, 0}});
    TimerRecord timer;
    timer.number = 5;
    timer.timeBase = 2;
    for (int tick = 0; tick < 10; ++tick) {
      mem.inputImage[0] = tick >= 3 && tick < 7 ? 1 : 0;
      // 0xA0 in ticks 0 to 4 and 0xA1 from tick 5 on.
      mem.inputImage[1] = static_cast<uint8_t>(0xA0 + tick / 5);
      // The byte at the lower address is the high one: the word reads 0x0010, or 16, up to tick 4
      // and then 0xFFFE, or -2.
      mem.flagArea[10] = tick >= 5 ? 0xFF : 0x00;
      mem.flagArea[11] = tick >= 5 ? 0xFE : 0x10;
      // Integer division holds each value for two ticks: 150 in ticks 0 and 1, 149 in 2 and 3,
      // down to 146 in 8 and 9.
      timer.value = static_cast<int16_t>(150 - tick / 2);
      // Only T 5 is stored, which leaves T 6 without a record for the whole recording.
      mem.timerList.Store(timer);
      r.Sample(mem);
    }
    return r;
  }

  fs::path dir;
  PlcMemory mem;
};

TEST_F(TraceExportTest, VcdCarriesEveryChangeAtItsTime) {
  const TraceRecorder r = Fixture();
  const Dump dump = ReadDump(TraceVcd(r, 0, r.NextTick()));
  EXPECT_EQ(dump.timescale, "1ms");
  EXPECT_EQ(dump.widths, (std::map<std::string, int>{
                             {"E0_0", 1}, {"EB1", 8}, {"MW10", 16}, {"T5", 16}, {"T6", 16}}));
  using V = std::vector<std::string>;
  // A tick is 50 ms, so the rise at tick 3 stands at 150 and the fall at tick 7 at 350.
  EXPECT_EQ(dump.changes.at("E0_0"), (V{"0:0", "150:1", "350:0"}));
  EXPECT_EQ(dump.changes.at("EB1"), (V{"0:10100000", "250:10100001"}));
  EXPECT_EQ(dump.changes.at("MW10"), (V{"0:0000000000010000", "250:1111111111111110"}));
  // 150 units of 1 s: 0x2150, then 149 and so on every second tick.
  EXPECT_EQ(dump.changes.at("T5")[0], "0:0010000101010000");
  // The top four bits carry the time base 2, the other twelve the value as decimal digits: 149
  // gives 0x2149.
  EXPECT_EQ(dump.changes.at("T5")[1], "100:0010000101001001");
  // A timer without record is unknown in all its bits, and as that never changes it is written
  // once.
  EXPECT_EQ(dump.changes.at("T6"), (V{"0:xxxxxxxxxxxxxxxx"}));
}

TEST_F(TraceExportTest, VcdOfAPartLeadsWithTheValuesInForce) {
  const TraceRecorder r = Fixture();
  const std::string vcd = TraceVcd(r, 4, 6);
  const Dump dump = ReadDump(vcd);
  // The bit rose at tick 3, before the range, so its value is given at the start, tick 4 or 200
  // ms.
  EXPECT_EQ(dump.changes.at("E0_0"), (std::vector<std::string>{"200:1"}));
  EXPECT_EQ(dump.changes.at("EB1"), (std::vector<std::string>{"200:10100000", "250:10100001"}));
  // The end tick 6 is not part of the range but still gets its time mark, 300 ms.
  EXPECT_NE(vcd.find("\n#300\n"), std::string::npos) << "the range's end is marked";
}

// The waveform tools convert the dump to their own format and back; what comes
// back must be what we wrote.
TEST_F(TraceExportTest, WaveformToolsReadTheVcdBack) {
  // A missing tool fails the test instead of skipping it, so the check cannot drop out unnoticed.
  if (std::system("command -v vcd2fst > /dev/null && command -v fst2vcd > /dev/null") != 0)
    FAIL() << "vcd2fst and fst2vcd (Debian package gtkwave) are needed: scripts/setup-debian.sh";
  const TraceRecorder r = Fixture();
  const std::string vcd = TraceVcd(r, 0, r.NextTick());
  Write(dir / "trace.vcd", vcd);
  ASSERT_EQ(Run("vcd2fst " + Quoted(dir / "trace.vcd") + " " + Quoted(dir / "trace.fst")), 0)
      << Slurp(dir / "tool.log");
  ASSERT_EQ(Run("fst2vcd " + Quoted(dir / "trace.fst") + " -o " + Quoted(dir / "back.vcd")), 0)
      << Slurp(dir / "tool.log");
  // Both dumps are compared by name and padded value, so ids and shortened vectors may differ
  // between them.
  const Dump ours = ReadDump(vcd);
  const Dump back = ReadDump(Slurp(dir / "back.vcd"));
  EXPECT_EQ(back.timescale, "1ms");
  EXPECT_EQ(back.widths, ours.widths);
  // A variable lost on the way counts as an empty list, which reports its name instead of throwing
  // from at().
  for (const auto& [name, changes] : ours.changes)
    EXPECT_EQ(back.changes.count(name) ? back.changes.at(name) : std::vector<std::string>{}, changes)
        << name;
}

// rsvg-convert refuses a document that is not well-formed SVG; the picture it
// renders has the size the document gives.
TEST_F(TraceExportTest, SvgRendersAtItsDeclaredSize) {
  if (std::system("command -v rsvg-convert > /dev/null") != 0)
    FAIL() << "rsvg-convert (Debian package librsvg2-bin) is needed: scripts/setup-debian.sh";
  test::CommaLocale comma;  // coordinates must not take a decimal comma
  const TraceRecorder r = Fixture();
  const std::string svg = TraceSvg(r, 0, r.NextTick(), 333);
  // Matches a comma only in an attribute that up to there holds nothing but digits, signs, points,
  // blanks and path letters, such as ="12,5. Commas in the text between tags do not count.
  EXPECT_FALSE(std::regex_search(svg, std::regex(R"(="[-0-9. MLHVZ]*,)")))
      << "a coordinate written with a decimal comma";
  Write(dir / "trace.svg", svg);
  ASSERT_EQ(Run("rsvg-convert -o " + Quoted(dir / "trace.png") + " " + Quoted(dir / "trace.svg")), 0)
      << Slurp(dir / "tool.log");
  const std::string png = Slurp(dir / "trace.png");
  // A PNG file has its width at byte 16 and its height at byte 20, each as four bytes with the
  // highest first, so 24 bytes must be there.
  ASSERT_GE(png.size(), 24u);
  auto be32 = [&](size_t at) {
    return (uint32_t{static_cast<uint8_t>(png[at])} << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), uint32_t{TraceLayout::kLabelWidth + 333 + TraceLayout::kRightMargin});
  // The lanes are numbered 0 to 4, so the top of lane 5 is the lower edge of the last one, where
  // the axis begins.
  EXPECT_EQ(be32(20), static_cast<uint32_t>(TraceLayout::LaneTop(5) + TraceLayout::kAxisHeight));
  EXPECT_NE(svg.find(">150.2<"), std::string::npos) << "the timer's value labels its segment";
  EXPECT_NE(svg.find(">-2<"), std::string::npos) << "the word's signed value";
}

TEST_F(TraceExportTest, LaneSegmentsAtTwoScales) {
  const TraceRecorder r = Fixture();
  // Writes each segment as letter@start, then its label in quotes and its marks in brackets. The
  // letter is picked by the numeric value of kind, so the string must follow the order of that
  // enum. The plot starts at x = 100.
  auto kinds = [&](int lane, double pixelsPerTick) {
    std::string out;
    for (const TraceSegment& s : TraceLaneSegments(r, lane, 0, r.NextTick(), 100, pixelsPerTick))
    {
      out += std::string(out.empty() ? "" : " ") + "LHWBI"[s.kind] + "@" + Num(s.x0) +
             (s.label.empty() ? "" : "'" + s.label + "'");
      for (const TraceSegment::Mark& mark : s.marks) out += "[" + mark.text + "@" + Num(mark.x) + "]";
    }
    return out;
  };
  // At 10 pixels a tick, the rise at tick 3 lies at 100 + 30 and the fall at tick 7 at 100 + 70.
  EXPECT_EQ(kinds(0, 10), "L@100 H@130 L@170");
  // Each value lasts two ticks, here 80 pixels, which leaves room for its own label.
  EXPECT_EQ(kinds(3, 40), "W@100'150.2' W@180'149.2' W@260'148.2' W@340'147.2' W@420'146.2'");
  EXPECT_EQ(kinds(3, 2), "B@100") << "values 4 pixels apart make one band";
  EXPECT_EQ(kinds(3, 4), "B@100") << "too short for their labels, and the band too short for one";
  // Values 20 pixels wide are still merged, but the band is now 100 pixels long and has room for
  // marks.
  EXPECT_EQ(kinds(3, 10), "B@100[150.2@120][148.2@167]") << "the band labelled at intervals";
  EXPECT_EQ(kinds(4, 2), "I@100");
}

TEST(TraceAxis, StepsAndLabels) {
  struct Case {
    double pixelsPerMs;
    int step;
  };
  // The first four steps come to 100, 100, 64 and 94.5 pixels; the last scale is so small that
  // 600000 ms cover only 6.
  for (const Case& c : {Case{1.0, 100}, Case{0.5, 200}, Case{0.064, 1000}, Case{0.0063, 15000},
                        Case{0.00001, 600000}})
    EXPECT_EQ(TraceAxisStepMs(c.pixelsPerMs), c.step) << c.pixelsPerMs;
  EXPECT_EQ(TraceTimeLabel(0), "0 s");
  // Time labels take a decimal comma, unlike the coordinates of the SVG, and drop trailing zeros.
  EXPECT_EQ(TraceTimeLabel(2500), "2,5 s");
  EXPECT_EQ(TraceTimeLabel(100), "0,1 s");
  EXPECT_EQ(TraceTimeLabel(90000), "90 s");
  EXPECT_EQ(TraceTimeLabel(1050), "1,05 s");
}

TEST(TraceFormatForPath, ByExtensionInAnyCase) {
  EXPECT_EQ(TraceFormatForPath("a/b.vcd"), TraceFormat::Vcd);
  EXPECT_EQ(TraceFormatForPath("B.SVG"), TraceFormat::Svg);
  EXPECT_EQ(TraceFormatForPath("x.Png"), TraceFormat::Png);
  EXPECT_EQ(TraceFormatForPath("trace"), std::nullopt);
  // The dot belongs to the folder, not to the file name, so it gives no format.
  EXPECT_EQ(TraceFormatForPath("dir.vcd/trace"), std::nullopt);
  EXPECT_EQ(TraceFormatForPath("trace.txt"), std::nullopt);
}

}  // namespace
}  // namespace orvex
