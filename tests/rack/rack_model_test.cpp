/*
 * Checks the rack's arithmetic without a window: scroll bar positions become display text and
 * input words, output words become text and bar segments, and mouse points become switches,
 * channels or slots. Slot tables are built by hand, entries and lastRackSlot alike, so the layout
 * functions see exactly the extent a case needs. The panel tests then join the parts: RackModel
 * keeps scroll positions per slot and channel, and WriteAnalogInputs turns them into words in the
 * input image.
 */
#include "rack/rack_model.h"

#include <gtest/gtest.h>

#include "support/comma_locale.h"

namespace orvex {
namespace {

// --- analog conversions ---------------------------------------------------

TEST(AnalogInput, ConversionTable) {
  struct Case {
    int kind;
    int position;
    const char* text;
    uint16_t word;
    // Marks values past either end of the nominal range. On 4 to 20 mA, where 128 units make 1 mA,
    // position 3584 is 512 units or 4.000, and one step lower, 3.992, is already over range.
    bool overRange;
  };
  // A position counts down from the top, with zero at 4096. For 10 V, position 2048 is 2048 units
  // above zero: 2048 * 10 / 2048 = 10.000, and the word is 2048 * 8 = 0x4000. At 0 and 8192 the
  // word keeps the last value before the end, 4095 or -4095 units, and sets bit 0: 0x7FF8 becomes
  // 0x7FF9. Past the nominal range, as at 2047, the value still converts but is flagged.
  const Case cases[] = {
      {kAnalogIn10V, 0, ".......", 0x7FF9, true},  // bar at the top
      {kAnalogIn10V, 8192, ".......", 0x8009, true},
      {kAnalogIn10V, 1, " 19.995", 0x7FF8, true},
      {kAnalogIn10V, 2048, " 10.000", 0x4000, false},
      {kAnalogIn10V, 2047, " 10.005", 0x4008, true},
      {kAnalogIn10V, 4096, "  0.000", 0x0000, false},
      {kAnalogIn10V, 6144, "-10.000", 0xC000, false},
      {kAnalogIn10V, 6145, "-10.005", 0xBFF8, true},
      {kAnalogIn50mV, 2048, " 50.000", 0x4000, false},
      {kAnalogIn1V, 3072, "  0.500", 0x2000, false},
      {kAnalogIn20mA, 8191, "-39.990", 0x8008, true},
      {kAnalogIn4To20mA, 3584, "  4.000", 0x1000, false},
      {kAnalogIn4To20mA, 3585, "  3.992", 0x0FF8, true},
      {kAnalogIn4To20mA, 1536, " 20.000", 0x5000, false},
      {kAnalogIn4To20mA, 1535, " 20.008", 0x5008, true},
      {kAnalogIn4To20mA, 0, ".......", 0x7FF9, true},
      {kAnalogInPt100, 2048, "200.000", 0x4000, false},
      {kAnalogInPt100, 2047, "200.098", 0x4008, true},
      {kAnalogInPt100, 4096, "  0.000", 0x0000, false},
  };
  for (const Case& c : cases) {
    const AnalogInputReading r = ReadAnalogInput(c.kind, c.position);
    EXPECT_EQ(r.text, c.text) << c.kind << " at " << c.position;
    EXPECT_EQ(r.word, c.word) << c.kind << " at " << c.position;
    EXPECT_EQ(r.overRange, c.overRange) << c.kind << " at " << c.position;
  }
  for (int kind : {31, 32, 33, 34}) EXPECT_EQ(AnalogInputRange(kind), 8192) << kind;
  for (int kind : {35, 36}) EXPECT_EQ(AnalogInputRange(kind), 4096) << kind;
}

TEST(AnalogOutput, ConversionTable) {
  struct Case {
    int kind;
    uint16_t raw;
    const char* text;
    int value;
    bool overRange;
  };
  // The value is the signed word divided by 16, limited to 1280 either way; 1024 is full scale.
  // 0x4010 is 16400 / 16 = 1025, shown as 1025 * 10 / 1024 = 10.010, and 0x8000 would be -2048 but
  // is held at -1280. Ranges that start above zero add their offset: 0xFFF0 is -1, so 1 - 4 / 1024
  // = 0.996.
  const Case cases[] = {
      {kAnalogOut10V, 0x4000, " 10.000", 1024, false},
      {kAnalogOut10V, 0x4010, " 10.010", 1025, true},
      {kAnalogOut10V, 0x5000, " 12.500", 1280, true},
      {kAnalogOut10V, 0x7FFF, " 12.500", 1280, true},  // clamped
      {kAnalogOut10V, 0xC000, "-10.000", -1024, false},
      {kAnalogOut10V, 0x8000, "-12.500", -1280, true},
      {kAnalogOut10V, 0x000F, "  0.000", 0, false},  // bits 3..0 are not part of the value
      {kAnalogOut20mA, 0x2000, " 10.000", 512, false},
      {kAnalogOut1To5V, 0x4000, "  5.000", 1024, false},
      {kAnalogOut1To5V, 0x0000, "  1.000", 0, false},
      {kAnalogOut1To5V, 0xFFF0, "  0.996", -1, true},
      {kAnalogOut4To20mA, 0x4000, " 20.000", 1024, false},
      {kAnalogOut4To20mA, 0x0000, "  4.000", 0, false},
      {kAnalogOut4To20mA, 0x8000, "-16.000", -1280, true},
  };
  for (const Case& c : cases) {
    const AnalogOutputReading r = ReadAnalogOutput(c.kind, c.raw);
    EXPECT_EQ(r.text, c.text) << c.kind << " word " << std::hex << c.raw;
    EXPECT_EQ(r.value, c.value) << c.kind << " word " << std::hex << c.raw;
    EXPECT_EQ(r.overRange, c.overRange) << c.kind << " word " << std::hex << c.raw;
  }
}

// Segments 1..32 as one character each: '.' dark, 'G' green, 'R' red.
std::string Bar(int v, bool bipolar) {
  const auto segments = OutputBarSegments(v, bipolar);
  std::string s;
  // Segments are numbered from 1, so index 0 is left out and string position k - 1 shows segment
  // k.
  for (int k = 1; k <= 32; ++k)
    s += segments[k] == SegmentColour::Dark ? '.' : segments[k] == SegmentColour::Green ? 'G' : 'R';
  return s;
}

TEST(AnalogOutput, BarSegments) {
  struct Case {
    const char* name;
    int v;
    bool bipolar;
    const char* segments;  // 1 (lowest) to 32
  };
  // Zero lies between segments 16 and 17, and bars grow from there: 1024 lights 17 to 29 in green,
  // 1280 adds 30 to 32 in red. A value of 1 already lights one segment. Without bipolar a negative
  // value is red from its first segment on.
  const Case cases[] = {
      {"0x4000", 1024, true, "................GGGGGGGGGGGGG..."},
      {"0x5000", 1280, true, "................GGGGGGGGGGGGGRRR"},
      {"0", 0, true, "................................"},
      {"1", 1, false, "................G..............."},
      {"-1024 bipolar", -1024, true, "...GGGGGGGGGGGGG................"},
      {"-1280 bipolar", -1280, true, "RRRGGGGGGGGGGGGG................"},
      {"-1 unipolar", -1, false, "...............R................"},
      {"-1024 unipolar", -1024, false, "...RRRRRRRRRRRRR................"},
  };
  for (const Case& c : cases) EXPECT_EQ(Bar(c.v, c.bipolar), c.segments) << c.name;
}

// --- mouse ----------------------------------------------------------------

// A trainer in slot 0, an 8-channel input in slot 1, a 4-channel one in slot 2,
// an output trainer in slot 3.
SlotTable InputModules() {
  SlotTable t;
  t.entries[0] = {kDigitalInTrainer, 3};
  t.entries[1] = {kDigitalIn8, 1};
  t.entries[2] = {kDigitalIn4, 1};
  t.entries[3] = {kDigitalOutTrainer, 1};
  t.lastRackSlot = 5;
  return t;
}

TEST(RackMouse, HitTestOfSwitchesAndChannels) {
  struct Case {
    const char* name;
    int x, y;
    RackTarget target;
    int slot, channel;
  };
  using T = RackTarget;
  // Rows are 22 pixels apart, so trainer switch 7 lies at 37 + 154 = 191. A 4-channel module uses
  // alternate rows, 44 apart: channel 3 is at 36 + 132, while picture row 5, between two channels,
  // hits nothing. Edges differ: x = 70 and y = 168 miss the I/O switch, y = 187 still hits it.
  const Case cases[] = {
      {"I/O switch", 76, 178, T::IoSwitch, -1, -1},
      {"I/O switch, lower edge inside", 82, 187, T::IoSwitch, -1, -1},
      {"I/O switch, left edge", 70, 178, T::None, -1, -1},
      {"I/O switch, top edge", 76, 168, T::None, -1, -1},
      {"RUN/STOP switch", 127, 170, T::RunStopSwitch, -1, -1},
      {"RUN/STOP switch, right edge", 134, 170, T::None, -1, -1},
      {"trainer switch 0", 213, 40, T::InputChannel, 0, 0},
      {"trainer switch 7", 231, 37 + 22 * 7, T::InputChannel, 0, 7},
      {"trainer, between rows", 213, 58, T::None, -1, -1},
      {"trainer, left of the switches", 207, 40, T::None, -1, -1},
      {"trainer, on the LEDs", 260, 40, T::None, -1, -1},
      {"8 inputs, LED 0", 354, 37, T::InputChannel, 1, 0},
      {"8 inputs, LED 7", 366, 36 + 22 * 7 + 13, T::InputChannel, 1, 7},
      {"8 inputs, below LED 7", 360, 36 + 22 * 7 + 14, T::None, -1, -1},
      {"4 inputs, LED 1", 460, 36 + 44 + 7, T::InputChannel, 2, 1},
      {"4 inputs, LED 3", 460, 36 + 132 + 7, T::InputChannel, 2, 3},
      {"4 inputs, picture row 5", 460, 36 + 22 * 5 + 7, T::None, -1, -1},
      {"4 inputs, where a fifth LED would be", 460, 36 + 44 * 4 + 7, T::None, -1, -1},
      {"output trainer", 513, 40, T::None, -1, -1},
      {"empty slot", 660, 40, T::None, -1, -1},
  };
  const SlotTable t = InputModules();
  for (const Case& c : cases) {
    const RackHit hit = HitTest(t, c.x, c.y);
    EXPECT_EQ(hit.target, c.target) << c.name;
    EXPECT_EQ(hit.slot, c.slot) << c.name;
    EXPECT_EQ(hit.channel, c.channel) << c.name;
  }
  // The four values fit (x + 10) / 100 - 2 with division toward zero: -109 gives -99 / 100 = 0 and
  // 89 gives 99 / 100 = 0, so column -2 spans 199 pixels instead of 100.
  EXPECT_EQ(RackColumn(-109), -2);
  EXPECT_EQ(RackColumn(89), -2);
  EXPECT_EQ(RackColumn(90), -1);
  EXPECT_EQ(RackColumn(190), 0);
}

// The hand shows exactly where a click acts: over the whole CPU and the first
// slots, with trainer, 8- and 4-channel input modules and an output module.
TEST(RackMouse, HandCursorCoversExactlyTheClickAreas) {
  SlotTable t = InputModules();
  t.entries[4] = {kDigitalOut8, 1};
  int hands = 0;
  for (int x = -20; x < 800; ++x)
    for (int y = 0; y < 320; ++y) {
      const bool clickable = HitTest(t, x, y).target != RackTarget::None;
      ASSERT_EQ(ShowsHandCursor(t, x, y), clickable) << "at " << x << ", " << y;
      hands += clickable;
    }
  // Without this the sweep would also pass if both functions answered no at each point.
  EXPECT_GT(hands, 0);
  EXPECT_TRUE(ShowsHandCursor(t, 76, 185));
  EXPECT_FALSE(ShowsHandCursor(t, 76, 165));
}

// A first rack window opens at this size: one pixel less in either direction
// would bring a scroll bar.
TEST(RackScroll, ClientSizeIsTheSmallestWithoutScrolling) {
  SlotTable digital = InputModules();
  SlotTable analog = InputModules();
  analog.entries[5] = {kAnalogIn10V, 2};
  SlotTable full;
  full.entries[33] = {kDigitalIn8, 1};
  full.lastRackSlot = 33;
  const struct {
    const char* name;
    // The braces bind SlotTable{} straight to this reference, which keeps the temporary alive as
    // long as rows.
    const SlotTable& table;
    RackSize size;
  } rows[] = {
      {"digital up to slot 5", digital, {813, 296}},
      {"an analog module", analog, {813, 417}},
      {"all 34 slots", full, {3613, 296}},
      {"empty rack", SlotTable{}, {313, 296}},
  };
  // Widths follow 213 + 100 per shown slot: extent 5 gives 213 + 600 = 813, extent 33 gives 3613.
  // An analog module raises the height from 296 to 417.
  for (const auto& row : rows) {
    const RackSize size = RackClientSize(row.table);
    EXPECT_EQ(size.width, row.size.width) << row.name;
    EXPECT_EQ(size.height, row.size.height) << row.name;
    const ScrollRange fits = RackScrollRange(row.table, size.width, size.height);
    EXPECT_EQ(fits.horizontal, 0) << row.name;
    EXPECT_EQ(fits.vertical, 0) << row.name;
    EXPECT_NE(RackScrollRange(row.table, size.width - 1, size.height).horizontal, 0) << row.name;
    EXPECT_NE(RackScrollRange(row.table, size.width, size.height - 1).vertical, 0) << row.name;
  }
}

TEST(RackMouse, DoubleClickReachesTheShownSlotsAndTheNextOne) {
  SlotTable t = InputModules();  // slots 0..5 shown
  EXPECT_EQ(DoubleClickSlot(t, 240, 100), 0);
  // 843 lies in column (843 - 193) / 100 = 6, one past the last shown slot; column 7 is refused.
  EXPECT_EQ(DoubleClickSlot(t, 193 + 600 + 50, 100), 6);
  EXPECT_EQ(DoubleClickSlot(t, 193 + 700 + 50, 100), -1);
  EXPECT_EQ(DoubleClickSlot(t, 240, 10), -1);
  EXPECT_EQ(DoubleClickSlot(t, 240, 302), 0);
  EXPECT_EQ(DoubleClickSlot(t, 240, 303), -1);
  EXPECT_EQ(DoubleClickSlot(t, 150, 100), -1) << "the CPU";
  // At the full extent there is no next slot, so column 34 gives -1.
  t.lastRackSlot = 33;
  EXPECT_EQ(DoubleClickSlot(t, 193 + 3300 + 50, 100), 33);
  EXPECT_EQ(DoubleClickSlot(t, 193 + 3400 + 50, 100), -1);
}

TEST(RackScroll, RangesFollowTheExtentAndAnalogModules) {
  SlotTable empty;
  empty.lastRackSlot = 1;
  SlotTable analog = empty;
  analog.entries[1] = {kAnalogOut10V, 2};
  SlotTable analogBeyond = empty;
  analogBeyond.entries[4] = {kAnalogIn10V, 4};  // not shown
  struct Case {
    const char* name;
    const SlotTable& table;
    int width, height;
    int horizontal, vertical;
  };
  // The range is the size less one: two slots make 213 + 200 = 413 pixels, so a client 412 wide
  // still scrolls with range 412, and one of 413 does not. Slot 4 lies past lastRackSlot 1, so its
  // analog module leaves the height alone.
  const Case cases[] = {
      {"narrow and low", empty, 411, 200, 412, 295},
      {"exactly the size", empty, 412, 295, 412, 295},
      {"large", empty, 413, 296, 0, 0},
      {"analog, low", analog, 800, 416, 0, 416},
      {"analog, high", analog, 800, 417, 0, 0},
      {"analog beyond the extent", analogBeyond, 800, 300, 0, 0},
  };
  for (const Case& c : cases) {
    const ScrollRange r = RackScrollRange(c.table, c.width, c.height);
    EXPECT_EQ(r.horizontal, c.horizontal) << c.name;
    EXPECT_EQ(r.vertical, c.vertical) << c.name;
  }
  SlotTable full;
  full.lastRackSlot = 33;
  EXPECT_EQ(RackScrollRange(full, 1024, 768).horizontal, 3612);
}

// --- panels ---------------------------------------------------------------

TEST(RackModel, PanelsStartAtZeroOr4mAAndClampTheirBars) {
  RackModel rack;
  rack.CreateInputPanel(0, kAnalogIn10V, 2);
  rack.CreateInputPanel(1, kAnalogIn4To20mA, 4);
  rack.CreateInputPanel(8, kAnalogIn10V, 2);
  EXPECT_FALSE(rack.HasInputPanel(8));
  EXPECT_EQ(rack.ScrollPosition(0, 0), 4096);
  EXPECT_EQ(rack.ScrollPosition(0, 2), -1) << "two channels only";
  EXPECT_EQ(rack.ScrollPosition(1, 3), 3584);

  rack.SetScrollPosition(0, 1, 9000);
  rack.SetScrollPosition(1, 0, 5000);
  rack.SetScrollPosition(1, 1, -3);
  // Each bar is held to its own range, 8192 for 10 V but 4096 for 4 to 20 mA.
  EXPECT_EQ(rack.ScrollPosition(0, 1), 8192);
  EXPECT_EQ(rack.ScrollPosition(1, 0), 4096);
  EXPECT_EQ(rack.ScrollPosition(1, 1), 0);

  rack.CreateOutputPanel(0, kAnalogOut20mA);
  rack.CreateOutputPanel(1, kAnalogOut1To5V);
  EXPECT_TRUE(rack.OutputBipolar(0));
  EXPECT_FALSE(rack.OutputBipolar(1));
  rack.ClosePanels(0);
  EXPECT_FALSE(rack.HasInputPanel(0));
  EXPECT_FALSE(rack.HasOutputPanel(0));
  // Also shows that creating the output panel in slot 1 kept the input panel there.
  EXPECT_TRUE(rack.HasInputPanel(1));
  rack.CloseAllPanels();
  EXPECT_FALSE(rack.HasInputPanel(1));
  EXPECT_FALSE(rack.HasOutputPanel(1));
}

TEST(RackModel, WriteAnalogInputsFillsTheConfiguredChannelsOnly) {
  SlotTable t;
  t.entries[0] = {kAnalogIn10V, 2};
  t.entries[1] = {kAnalogIn4To20mA, 1};
  t.entries[2] = {kAnalogOut10V, 2};
  t.entries[7] = {kAnalogIn1V, 5};  // more channels than the slot has words
  PlcMemory mem;
  // With 0xAA in each byte, a word that is not written reads 0xAAAA.
  mem.inputImage.fill(0xAA);
  RackModel rack;
  rack.CreateInputPanel(1, kAnalogIn10V, 1);  // left from another module
  rack.WriteAnalogInputs(t, mem);
  EXPECT_TRUE(rack.HasInputPanel(0));
  EXPECT_TRUE(rack.HasOutputPanel(2));
  EXPECT_FALSE(rack.HasInputPanel(2));
  EXPECT_EQ(rack.ScrollPosition(1, 0), 3584) << "rebuilt for the 4 to 20 mA module";
  // Channel words lie at 64 + 8 * slot + 2 * channel: slot 1 starts at 72, and channel 3 of slot 7
  // is at 120 + 6 = 126. A slot has room for four words, so the 5 configured in slot 7 are cut to
  // 4.
  EXPECT_EQ(mem.InputWord(64), 0x0000);
  EXPECT_EQ(mem.InputWord(66), 0x0000);
  EXPECT_EQ(mem.InputWord(68), 0xAAAA) << "slot 0 has two channels";
  EXPECT_EQ(mem.InputWord(72), 0x1000);
  EXPECT_EQ(mem.InputWord(80), 0xAAAA) << "outputs write nothing";
  EXPECT_EQ(rack.InputChannels(7), 4);
  EXPECT_EQ(mem.InputWord(126), 0x0000);
  EXPECT_EQ(mem.inputImage[128], 0xAA) << "the shadow copy is not touched";

  rack.SetScrollPosition(0, 1, 2048);
  // The second pass finds the panel matching its module and keeps it, so the new position survives
  // and its 2048 units give 0x4000.
  rack.WriteAnalogInputs(t, mem);
  EXPECT_EQ(mem.InputWord(66), 0x4000);
}

TEST(AnalogInput, DisplayTextKeepsItsPointUnderACommaLocale) {
  // With a comma as decimal sign, plain locale-aware formatting would give " 10,000".
  test::CommaLocale comma;
  ORVEX_REQUIRE_COMMA_LOCALE(comma);
  EXPECT_EQ(ReadAnalogInput(kAnalogIn10V, 2048).text, " 10.000");
  EXPECT_EQ(ReadAnalogOutput(kAnalogOut10V, 0x5000).text, " 12.500");
}

}  // namespace
}  // namespace orvex
