/*
 * Checks how operands of the status window and the force dialog are parsed, clamped, read, shown
 * and written. An OperandRef names the target by kind, number and a third part, which is the bit
 * for E, A and M and the data block for DW. Reading goes from ReadOperand to CellText or
 * ForceCurrentText. Writing goes from ValidateForceText, which judges the text without seeing the
 * memory, to ApplyForce, which can still fail when the target does not exist. The tests are mostly
 * tables, and each test that needs a memory builds its own.
 */
#include "status/status_operand.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

using K = OperandKind;
using F = DisplayFormat;

// Turns a reference into one string holding all three parts, so that a failed comparison prints
// both operands in readable form. E 4.1 gives "E 4 / 1".
std::string Show(const OperandRef& r) {
  return std::string(OperandKindName(r.kind)) + " " + std::to_string(r.number) + " / " +
         std::to_string(r.third);
}

// Compares through Show, so two references count as equal when their kind name, number and third
// part agree.
void ExpectRef(const OperandRef& got, const OperandRef& want, const std::string& name) {
  EXPECT_EQ(Show(got), Show(want)) << name;
}

// ---- Operand texts

TEST(OperandText, StrictParseTable) {
  struct Case {
    const char* text;
    // Empty when the text must be refused. The upper limits depend on the kind: flags reach byte
    // 255, inputs and outputs byte 127, and a word must start one byte earlier because it takes
    // two, hence MW 254 and EW 126.
    std::optional<OperandRef> ref;
  };
  const Case cases[] = {
      // the StatusSt form and its short forms
      {"E 0.0", OperandRef{K::E, 0, 0}},
      {"A 127.7", OperandRef{K::A, 127, 7}},
      {"M 200.7", OperandRef{K::M, 200, 7}},  // the whole flag area
      {"M 255.7", OperandRef{K::M, 255, 7}},
      {"E 5", OperandRef{K::E, 5, 0}},
      {"EB 5.0", OperandRef{K::EB, 5, 0}},
      {"EB 5.3", OperandRef{K::EB, 5, 3}},  // a disabled bit field keeps its value
      {"MB 255", OperandRef{K::MB, 255, 0}},
      {"EW 126", OperandRef{K::EW, 126, 0}},
      {"MW 254", OperandRef{K::MW, 254, 0}},
      {"DW 10.3", OperandRef{K::DW, 10, 3}},
      {"DW 255.255", OperandRef{K::DW, 255, 255}},
      {"T 5", OperandRef{K::T, 5, 0}},
      {"Z 127.0", OperandRef{K::Z, 127, 0}},
      {"AB  4", OperandRef{K::AB, 4, 0}},
      // refused: kinds, forms, ranges
      {"", std::nullopt},
      {"E", std::nullopt},
      {"E0.0", std::nullopt},
      {"e 0.0", std::nullopt},
      {"X 1.0", std::nullopt},
      {"DB 1", std::nullopt},
      {" E 0.0", std::nullopt},
      {"E 0.0 ", std::nullopt},
      {"E 1.5.1", std::nullopt},
      {"EB 5.", std::nullopt},
      {"EB .5", std::nullopt},
      {"EB x", std::nullopt},
      {"Z -1", std::nullopt},
      {"T +5", std::nullopt},
      {"E 128.0", std::nullopt},
      {"A 0.8", std::nullopt},
      {"M 256.0", std::nullopt},
      {"EB 128", std::nullopt},
      {"EW 127", std::nullopt},
      {"MW 255", std::nullopt},
      {"T 128", std::nullopt},
      {"Z 128", std::nullopt},
      {"DW 10", std::nullopt},  // data block 0
      {"DW 10.1", std::nullopt},
      {"DW 256.2", std::nullopt},
      {"DW 10.256", std::nullopt},
      {"EB 5.256", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<OperandRef> got = ParseOperandText(c.text);
    // Stops the test on a mismatch, because the next line reads c.ref whenever got holds a value.
    ASSERT_EQ(got.has_value(), c.ref.has_value()) << '"' << c.text << '"';
    if (got) ExpectRef(*got, *c.ref, c.text);
  }
}

TEST(OperandText, StatusFormAndForceDialogForm) {
  struct Case {
    OperandRef ref;
    const char* text;
    // The dialog form drops the third part for bytes, timers and counters, so MB 7.3 becomes "MB
    // 7". It therefore cannot be turned back into the same reference, and only the status form is
    // parsed back below.
    const char* force;
  };
  for (const Case& c : {Case{{K::E, 4, 1}, "E 4.1", "E  4 . 1"},
                        Case{{K::EB, 5, 0}, "EB 5.0", "EB  5"},
                        Case{{K::MB, 7, 3}, "MB 7.3", "MB  7"},
                        Case{{K::DW, 12, 3}, "DW 12.3", "DW: 12  / DB: 3"},
                        Case{{K::T, 5, 0}, "T 5.0", "T  5"},
                        Case{{K::Z, 110, 0}, "Z 110.0", "Z  110"}}) {
    EXPECT_EQ(OperandText(c.ref), c.text);
    EXPECT_EQ(ForceOperandText(c.ref), c.force);
    // A text that fails to parse is replaced by Z -1 / -1, which no row contains, so the failure
    // shows up as an ordinary mismatch instead of reading an empty optional.
    ExpectRef(ParseOperandText(c.text).value_or(OperandRef{K::Z, -1, -1}), c.ref, c.text);
  }
}

TEST(OperandText, StatusSettingAsTheCellReadsIt) {
  struct Case {
    const char* text;
    OperandRef ref;
  };
  // Unlike the strict parser, this reader always yields an operand for these texts: unreadable
  // numbers become 0, and numbers out of range move to the nearest limit. M 300.2 gives M 255.2
  // and MW -4.0 gives MW 0.0.
  for (const Case& c : {
           Case{"E 0.0", {K::E, 0, 0}},     Case{"A 4.1", {K::A, 4, 1}},
           Case{"MB 5.0", {K::MB, 5, 0}},   Case{"MB 5", {K::MB, 5, 0}},
           Case{"DW 10.3", {K::DW, 10, 3}}, Case{"T 5.0", {K::T, 5, 0}},
           Case{"ZB 1.0", {K::Z, 1, 0}},    // 11 + 3 stays at the selector's end
           Case{"Q 5.1", {K::E, 5, 1}},     // unknown letter: E
           Case{"EB x.y", {K::EB, 0, 0}},   Case{"M 300.2", {K::M, 255, 2}},
           Case{"MW -4.0", {K::MW, 0, 0}},  Case{"", {K::E, 0, 0}},
           Case{"E", {K::E, 0, 0}},
       }) {
    ExpectRef(OperandFromStatusSetting(c.text), c.ref, c.text);
  }
  // The codes are case-sensitive, and an unknown one such as "hex" falls back to decimal.
  EXPECT_EQ(FormatFromStatusCode("Bin"), F::Binary);
  EXPECT_EQ(FormatFromStatusCode("Hex"), F::Hex);
  EXPECT_EQ(FormatFromStatusCode("Dec"), F::Decimal);
  EXPECT_EQ(FormatFromStatusCode("hex"), F::Decimal);
  EXPECT_STREQ(StatusCodeText(F::Binary), "Bin");
  EXPECT_STREQ(StatusCodeText(F::Decimal), "Dec");
  EXPECT_STREQ(StatusCodeText(F::Hex), "Hex");
}

TEST(OperandText, CellClampsToTheKindsRange) {
  struct Case {
    OperandRef in, out;
  };
  // The cell's limits are not the parser's: M stops at byte 127 here, although ParseOperandText
  // accepts M 255.7. A data block below 2 is raised to 2, while the unused third part of a byte
  // operand, such as 200 for EB 5, is kept.
  for (const Case& c : {Case{{K::EW, 127, 0}, {K::EW, 126, 0}},
                        Case{{K::M, 200, 7}, {K::M, 127, 7}},
                        Case{{K::E, 4, 9}, {K::E, 4, 7}},
                        Case{{K::MB, -1, 0}, {K::MB, 0, 0}},
                        Case{{K::MB, 255, 0}, {K::MB, 255, 0}},
                        Case{{K::DW, 3, 0}, {K::DW, 3, 2}},
                        Case{{K::DW, 300, 255}, {K::DW, 255, 255}},
                        Case{{K::EB, 5, 200}, {K::EB, 5, 200}},
                        Case{{K::T, 128, 0}, {K::T, 127, 0}}}) {
    ExpectRef(ClampOperand(c.in), c.out, Show(c.in));
  }
}

// ---- Reading and showing

// A memory holding one example of every kind.
PlcMemory Sample() {
  PlcMemory m;
  // 0xA3 is 163, or 10100011 in binary, which gives MB 5 a different text in each format.
  m.flagArea[5] = 0xA3;
  m.flagArea[0] = 0xFF;  // MW 0 = -1
  m.flagArea[1] = 0xFF;
  m.inputImage[4] = 0x02;  // E 4.1
  // Words are stored high byte first, so 0x12 and 0x34 make EW 126 read as 0x1234, which is 4660.
  m.inputImage[126] = 0x12;
  m.inputImage[127] = 0x34;
  m.inputImage[128] = 0x56;  // shadow copy: never part of EW 127
  // T 7 is the one timer stored, so any other timer number has no record and must read as invalid.
  TimerRecord t;
  t.number = 7;
  t.kind = TimerKind::OnDelay;
  t.value = 150;
  t.timeBase = 2;
  t.running = 1;
  t.state = TimerState::Running;
  m.timerList.Store(t);
  m.counterTable[2].value = 999;
  // Block 3 has 13 words, numbered 0 to 12. The last one is filled, so DW 12 is the highest
  // readable word and DW 13 the first missing one.
  m.dataBlockList.Create(3, 13);
  m.dataBlockList.Find(3)->words[12] = -2;
  // Deliberately a different block from 3: a read of DW 12.3 must take the block from the
  // reference and not from currentDb.
  m.currentDb = 5;
  return m;
}

// The cell's text for an operand that cannot be read, the same in all three formats and for bits,
// words and timers alike.
const std::string kDots = " . . . . . . . .";

TEST(StatusCell, TextsTable) {
  struct Case {
    OperandRef ref;
    // A timer shows its time base only in decimal: T 7 gives "150.2" there, but binary and hex
    // hold the count 150 alone, as 10010110 and 0096.
    std::string bin, dec, hex;
  };
  const Case cases[] = {
      {{K::MB, 5, 0}, "10100011", "163", "A3"},
      {{K::MW, 0, 0}, std::string(16, '1'), "-1", "FFFF"},
      {{K::M, 0, 7}, "1", "1", "1"},
      {{K::E, 4, 1}, "1", "1", "1"},
      {{K::E, 4, 0}, "0", "0", "0"},
      {{K::EB, 4, 0}, "00000010", "2", "02"},
      {{K::EW, 126, 0}, "0001001000110100", "4660", "1234"},
      {{K::AW, 0, 0}, std::string(16, '0'), "0", "0000"},
      {{K::T, 7, 0}, "0000000010010110", "150.2", "0096"},
      {{K::Z, 2, 0}, "0000001111100111", "999", "03E7"},
      {{K::DW, 12, 3}, "1111111111111110", "-2", "FFFE"},
      // what cannot be read
      {{K::T, 3, 0}, kDots, kDots, kDots},    // never started
      {{K::DW, 13, 3}, kDots, kDots, kDots},  // no such word
      {{K::DW, 0, 9}, kDots, kDots, kDots},   // no such block
      {{K::EW, 127, 0}, kDots, kDots, kDots}, // beyond the inputs
      {{K::E, 128, 0}, kDots, kDots, kDots},
  };
  const PlcMemory m = Sample();
  for (const Case& c : cases) {
    const OperandValue v = ReadOperand(m, c.ref);
    EXPECT_EQ(CellText(c.ref, v, F::Binary), c.bin) << Show(c.ref);
    EXPECT_EQ(CellText(c.ref, v, F::Decimal), c.dec) << Show(c.ref);
    EXPECT_EQ(CellText(c.ref, v, F::Hex), c.hex) << Show(c.ref);
  }
  const OperandValue timer = ReadOperand(m, {K::T, 7, 0});
  // For a timer, value carries the count and extra the time base; CellText joins them into
  // "150.2".
  EXPECT_EQ(timer.value, 150);
  EXPECT_EQ(timer.extra, 2);
  EXPECT_TRUE(timer.valid);
  EXPECT_FALSE(ReadOperand(m, {K::T, 3, 0}).valid);
}

TEST(ForceDialog, CurrentText) {
  struct Case {
    OperandRef ref;
    F format;
    const char* text;
    // The format the dialog ends up in. Timers are switched to decimal whatever was asked for,
    // which matches the validation, where a timer text in binary or hex is refused.
    F shownIn;
  };
  const PlcMemory m = Sample();
  for (const Case& c : {Case{{K::T, 7, 0}, F::Binary, "150.2", F::Decimal},
                        Case{{K::T, 3, 0}, F::Hex, "0.0", F::Decimal},
                        Case{{K::MB, 5, 0}, F::Hex, "A3", F::Hex},
                        Case{{K::MW, 0, 0}, F::Binary, "1111111111111111", F::Binary},
                        Case{{K::E, 4, 1}, F::Hex, "1", F::Hex},
                        Case{{K::DW, 12, 3}, F::Decimal, "-2", F::Decimal},
                        Case{{K::DW, 20, 3}, F::Decimal, "0", F::Decimal}}) {
    // ForceCurrentText may change the format passed to it, so it gets a copy that can be compared
    // with shownIn afterwards. A missing timer or data word gives "0.0" or "0" here, not the dots
    // of a status cell.
    F format = c.format;
    EXPECT_EQ(ForceCurrentText(m, c.ref, format), c.text) << Show(c.ref);
    EXPECT_EQ(format, c.shownIn) << Show(c.ref);
  }
}

// ---- Validation of a new value

struct ValidationCase {
  K kind;
  F format;
  const char* text;
  // Empty when the text must be refused. Bytes are unsigned, so 255 passes and -1 does not. Words
  // are signed, so binary with sixteen ones and hex FFFF both give -1. Counters run from 0 to 999,
  // and hex 3E8, which is 1000, is refused.
  std::optional<ForceValue> value;
};

// The expected result for everything but timers: a plain value with time base 0 and no point.
std::optional<ForceValue> V(int32_t value) { return ForceValue{value, 0, false}; }
// The expected result for a timer. The first digit after the point is the time base and further
// digits are dropped, so "12.34" gives count 12 and base 3. The point flag separates "40" from a
// text that really names base 0.
std::optional<ForceValue> Timer(int32_t count, int base, bool point) {
  return ForceValue{count, base, point};
}
// Holds no value, which stands for a refused text in the table.
const std::optional<ForceValue> kRefused;

TEST(ForceDialog, ValidationTable) {
  const ValidationCase cases[] = {
      // bits: exactly 0 or 1 in every format
      {K::E, F::Binary, "1", V(1)},
      {K::A, F::Decimal, "0", V(0)},
      {K::M, F::Hex, "1", V(1)},
      {K::E, F::Binary, "2", kRefused},
      {K::E, F::Decimal, "2", kRefused},
      {K::E, F::Hex, "2", kRefused},
      {K::M, F::Decimal, " 1", kRefused},
      {K::A, F::Binary, "", kRefused},
      // binary
      {K::MW, F::Binary, "0000000100000010", V(258)},
      {K::MW, F::Binary, "1111111111111111", V(-1)},
      {K::MW, F::Binary, "000000010000001", kRefused},
      {K::EW, F::Binary, "00000001000000100", kRefused},
      {K::DW, F::Binary, "000000010000002x", kRefused},
      {K::EB, F::Binary, "10100011", V(163)},
      {K::EB, F::Binary, "1010001", kRefused},
      {K::EB, F::Binary, "0000000100000010", kRefused},
      {K::Z, F::Binary, "0000001111100111", V(999)},
      // decimal
      {K::AW, F::Decimal, "-1", V(-1)},
      {K::AW, F::Decimal, "-32768", V(-32768)},
      {K::AW, F::Decimal, "32767", V(32767)},
      {K::AW, F::Decimal, "32768", kRefused},
      {K::MW, F::Decimal, "70000", kRefused},
      {K::DW, F::Decimal, "  +12", V(12)},
      {K::DW, F::Decimal, "12 ", kRefused},
      {K::DW, F::Decimal, "$10", kRefused},
      {K::DW, F::Decimal, "", kRefused},
      {K::DW, F::Decimal, "-", kRefused},
      {K::DW, F::Decimal, "99999999999999999999", kRefused},
      {K::EB, F::Decimal, "255", V(255)},
      {K::EB, F::Decimal, "256", kRefused},
      {K::MB, F::Decimal, "-1", kRefused},
      {K::Z, F::Decimal, "999", V(999)},
      {K::Z, F::Decimal, "1000", kRefused},
      {K::Z, F::Decimal, "-1", kRefused},
      // hexadecimal: upper case only, the empty text is 0
      {K::EB, F::Hex, "A5", V(165)},
      {K::EB, F::Hex, "a5", kRefused},
      {K::EB, F::Hex, "", V(0)},
      {K::EB, F::Hex, "1A5", kRefused},
      {K::EW, F::Hex, "100", V(256)},  // a decimal text left unchanged, read as hex
      {K::DW, F::Hex, "FFFF", V(-1)},
      {K::DW, F::Hex, "FFFFF", kRefused},
      {K::DW, F::Hex, "G", kRefused},
      {K::Z, F::Hex, "3E7", V(999)},
      {K::Z, F::Hex, "3E8", kRefused},
      // timers: decimal only, count and time base
      {K::T, F::Decimal, "40", Timer(40, 0, false)},
      {K::T, F::Decimal, "40.1", Timer(40, 1, true)},
      {K::T, F::Decimal, "40.4", kRefused},  // time bases run from 0 to 3
      {K::T, F::Decimal, "40.7", kRefused},
      {K::T, F::Decimal, "150.2", Timer(150, 2, true)},
      {K::T, F::Decimal, "12.34", Timer(12, 3, true)},
      {K::T, F::Decimal, "999.3", Timer(999, 3, true)},
      {K::T, F::Decimal, "1000", kRefused},
      {K::T, F::Decimal, "-1", kRefused},
      {K::T, F::Decimal, "4x", kRefused},
      {K::T, F::Decimal, "", kRefused},
      {K::T, F::Binary, "0000000000000001", kRefused},
      {K::T, F::Hex, "1", kRefused},
  };
  for (const ValidationCase& c : cases) {
    const std::string name = std::string(OperandKindName(c.kind)) + " " +
                             static_cast<char>(c.format) + " \"" + c.text + '"';
    const std::optional<ForceValue> got = ValidateForceText(c.kind, c.format, c.text);
    // Ends the test on a mismatch, since the comparisons below read both optionals.
    ASSERT_EQ(got.has_value(), c.value.has_value()) << name;
    if (!got) continue;
    EXPECT_EQ(got->value, c.value->value) << name;
    EXPECT_EQ(got->timeBase, c.value->timeBase) << name;
    EXPECT_EQ(got->hasPoint, c.value->hasPoint) << name;
  }
}

// ---- Writing

// The value typed into the dialog, written as OK writes it.
bool Force(PlcMemory& m, const OperandRef& ref, F format, const char* text) {
  const std::optional<ForceValue> v = ValidateForceText(ref.kind, format, text);
  // False has two causes: the text was refused, or ApplyForce found no place to write to.
  // ApplyForce is not called at all for a refused text.
  return v && ApplyForce(m, ref, *v);
}

TEST(ForceDialog, WritesBitsBytesWordsAndCounters) {
  PlcMemory m;
  // 0x81 has bits 7 and 0 set. Setting bit 3 gives 0x89 and clearing bit 7 then gives 0x09, which
  // shows that writing one bit leaves its neighbours alone.
  m.inputImage[0] = 0x81;
  ASSERT_TRUE(Force(m, {K::MW, 10, 0}, F::Binary, "0000000100000010"));
  ASSERT_TRUE(Force(m, {K::EB, 3, 0}, F::Hex, "A5"));
  ASSERT_TRUE(Force(m, {K::AW, 64, 0}, F::Decimal, "-1"));
  // Hex 100 is 256, so the high byte 1 goes to byte 20 and the low byte 0 to byte 21.
  ASSERT_TRUE(Force(m, {K::EW, 20, 0}, F::Hex, "100"));
  ASSERT_TRUE(Force(m, {K::MB, 255, 0}, F::Decimal, "7"));
  ASSERT_TRUE(Force(m, {K::Z, 2, 0}, F::Decimal, "999"));
  ASSERT_TRUE(Force(m, {K::E, 0, 3}, F::Decimal, "1"));
  ASSERT_TRUE(Force(m, {K::E, 0, 7}, F::Binary, "0"));
  ASSERT_TRUE(Force(m, {K::M, 200, 7}, F::Hex, "1"));
  EXPECT_EQ(m.flagArea[10], 1);
  EXPECT_EQ(m.flagArea[11], 2);
  EXPECT_EQ(m.inputImage[3], 165);
  EXPECT_EQ(m.outputImage[64], 255);
  EXPECT_EQ(m.outputImage[65], 255);
  EXPECT_EQ(m.inputImage[20], 0x01);
  EXPECT_EQ(m.inputImage[21], 0x00);
  EXPECT_EQ(m.flagArea[255], 7);
  EXPECT_EQ(m.counterTable[2].value, 999);
  EXPECT_EQ(m.inputImage[0], 0x09) << "bit 3 set, bit 7 cleared, bit 0 kept";
  EXPECT_EQ(m.flagArea[200], 0x80);
  // 1000 exceeds the counter limit, so the 999 written earlier must survive.
  EXPECT_FALSE(Force(m, {K::Z, 2, 0}, F::Decimal, "1000"));
  EXPECT_EQ(m.counterTable[2].value, 999);
  // Beyond an area nothing is written (the cells never offer these).
  EXPECT_FALSE(ApplyForce(m, {K::EW, 127, 0}, ForceValue{-1}));
  // EW 127 would need bytes 127 and 128, and byte 128 already belongs to the copy. The value -1
  // would have left 255 there.
  EXPECT_EQ(m.inputImage[128], 0) << "the shadow copy is out of reach";
}

TEST(ForceDialog, TimerKeepsItsTimeBaseUnlessAPointIsTyped) {
  PlcMemory m;
  TimerRecord t;
  t.number = 5;
  t.kind = TimerKind::OnDelay;
  t.value = 100;
  t.timeBase = 2;
  // Set to a value other than 0 so that a write which restarted the timer's inner counting would
  // be noticed below.
  t.subTicks = 4;
  t.running = 1;
  t.state = TimerState::Running;
  m.timerList.Store(t);

  // No point is typed, so only the count is replaced and time base 2 stays.
  ASSERT_TRUE(Force(m, {K::T, 5, 0}, F::Decimal, "40"));
  // Fetched once and read again after the later writes, which relies on ApplyForce changing the
  // stored record in place.
  const TimerRecord* r = m.timerList.Find(5);
  EXPECT_EQ(r->value, 40);
  EXPECT_EQ(r->ticksLeft, 8);
  EXPECT_EQ(r->timeBase, 2);
  // With a point the typed base replaces the old one, so it goes from 2 to 1.
  ASSERT_TRUE(Force(m, {K::T, 5, 0}, F::Decimal, "40.1"));
  EXPECT_EQ(r->timeBase, 1);
  // Base 7 is refused during validation, so the record keeps base 1 from the write before.
  EXPECT_FALSE(Force(m, {K::T, 5, 0}, F::Decimal, "40.7"));
  EXPECT_EQ(r->timeBase, 1);
  // Forcing changes the count and base of a running timer without stopping it or altering its
  // kind.
  EXPECT_EQ(r->kind, TimerKind::OnDelay);
  EXPECT_EQ(r->running, 1);
  EXPECT_EQ(r->subTicks, 4);
  EXPECT_EQ(r->state, TimerState::Running);

  // Forcing must not create a timer: T 6 was never stored, and the list still holds one record
  // afterwards.
  EXPECT_FALSE(Force(m, {K::T, 6, 0}, F::Decimal, "40")) << "no record, nothing written";
  EXPECT_EQ(m.timerList.Count(), 1);
}

TEST(ForceDialog, DataWordsLeaveCurrentDbAndErrorCodeAlone) {
  PlcMemory m;
  m.dataBlockList.Create(3, 13);
  // No block 5 exists here, so the write can succeed only by using block 3 from the reference.
  m.currentDb = 5;
  ASSERT_TRUE(Force(m, {K::DW, 12, 3}, F::Hex, "FFFE"));
  EXPECT_EQ(m.dataBlockList.Find(3)->words[12], -2);
  // The two ways a data word can be missing: word 13 lies just past the end of block 3, and block
  // 9 was never created.
  for (const OperandRef& missing : {OperandRef{K::DW, 13, 3}, OperandRef{K::DW, 0, 9}}) {
    EXPECT_FALSE(Force(m, missing, F::Decimal, "1")) << Show(missing);
    DisplayFormat format = F::Decimal;
    // The dialog shows "0" for a missing word, so only the valid flag on the next line tells it
    // from a real zero.
    EXPECT_EQ(ForceCurrentText(m, missing, format), "0");
    EXPECT_FALSE(ReadOperand(m, missing).valid);
  }
  EXPECT_EQ(m.errorCode, 0) << "a statement run next must not see an error of its own";
  EXPECT_EQ(m.currentDb, 5);
  // The refused write to word 13 must not have lengthened the block.
  EXPECT_EQ(m.dataBlockList.Find(3)->words.size(), 13u);
}

}  // namespace
}  // namespace orvex
