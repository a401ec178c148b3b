/*
 * Checks the PLC memory and its containers: what the two resets clear or keep, how data blocks are
 * created and accessed, how timers are stored, and how single bits are written. The reset tests
 * start from a memory filled with values that differ from the cleared state, call one reset and
 * compare what is left. The data word tests also follow errorCode and currentDb, which the reading
 * and writing calls share.
 */
#include "memory/plc_memory.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

// Flag byte 10 and counter 3 lie inside the retentive ranges, flag byte 100 and counter 50 outside
// them, so one probe shows both outcomes of a run reset. The registers get values unlike those a
// reset leaves, for example rlo 0 where a reset gives 1.
PlcMemory WithRetentiveProbe() {
  PlcMemory m;
  m.flagArea[10] = 5;
  m.counterTable[3].value = 7;
  m.flagArea[100] = 9;
  m.counterTable[50].value = 2;
  m.inputImage[3] = 0xFF;
  m.inputImage[131] = 0xAA;  // shadow copy
  m.outputImage[4] = 0x0F;
  m.accu1 = 11;
  m.accu2 = 12;
  m.rlo = 0;
  m.cc1 = 1;
  m.currentDb = 9;
  m.errorCode = 4;
  m.errorStop = true;
  m.loadRequired = false;
  m.nestingStack.push_back({NestingKind::OpenAnd, 1});
  m.timeBaseTicks = {9, 9, 9, 9};
  return m;
}

TEST(PlcMemoryReset, ForRunKeepsRetentiveFlagsAndCounters) {
  PlcMemory m = WithRetentiveProbe();
  m.ResetForRun();
  EXPECT_EQ(m.flagArea[10], 5);
  EXPECT_EQ(m.counterTable[3].value, 7);
  EXPECT_EQ(m.flagArea[100], 0);
  EXPECT_EQ(m.counterTable[50].value, 0);
}

TEST(PlcMemoryReset, AllClearsEveryFlagAndCounter) {
  PlcMemory m = WithRetentiveProbe();
  m.ResetAll();
  EXPECT_EQ(m.flagArea[10], 0);
  EXPECT_EQ(m.counterTable[3].value, 0);
  EXPECT_EQ(m.flagArea[100], 0);
  EXPECT_EQ(m.counterTable[50].value, 0);
}

// The retentive edges, on both sides: a RUN keeps MB 0..63 and Z 0..7 and clears
// from MB 64 and Z 8 on; the full reset clears all of them.
TEST(PlcMemoryReset, RetentiveEdgesInBothResets) {
  const struct {
    const char* name;
    bool all;
    int flag;
    int counter;
    bool kept;
  } rows[] = {
      {"run, first flag and counter", false, 0, 0, true},
      {"run, last retentive flag and counter", false, 63, 7, true},
      {"run, first cleared flag and counter", false, 64, 8, false},
      {"run, last flag and counter", false, 255, 127, false},
      {"all, first flag and counter", true, 0, 0, false},
      {"all, last retentive flag and counter", true, 63, 7, false},
      {"all, first cleared flag and counter", true, 64, 8, false},
  };
  for (const auto& row : rows) {
    // A fresh memory for each row keeps an earlier reset from hiding what this one does.
    PlcMemory m;
    m.flagArea[static_cast<size_t>(row.flag)] = 0x5A;
    m.counterTable[static_cast<size_t>(row.counter)] = CounterRecord{0x123, 1, 1, 1};
    row.all ? m.ResetAll() : m.ResetForRun();
    EXPECT_EQ(m.flagArea[static_cast<size_t>(row.flag)], row.kept ? 0x5A : 0) << row.name;
    const CounterRecord& z = m.counterTable[static_cast<size_t>(row.counter)];
    EXPECT_EQ(z.value, row.kept ? 0x123 : 0) << row.name;
    // An edge mark has to share the fate of the counter value; if it were cleared alone, a
    // retained counter would no longer match its last seen input.
    EXPECT_EQ(z.upEdge, row.kept ? 1 : 0) << row.name;
  }
}

TEST(PlcMemoryReset, BothResetRegistersAndImagesButNotShadowsOrDbState) {
  for (bool all : {false, true}) {
    PlcMemory m = WithRetentiveProbe();
    all ? m.ResetAll() : m.ResetForRun();
    EXPECT_EQ(m.inputImage[3], 0);
    EXPECT_EQ(m.outputImage[4], 0);
    EXPECT_EQ(m.inputImage[131], 0xAA) << "shadow copy untouched";
    EXPECT_EQ(m.accu1, 0);
    EXPECT_EQ(m.accu2, 0);
    EXPECT_EQ(m.rlo, 1);
    EXPECT_EQ(m.firstQuery, 1);
    EXPECT_EQ(m.loadRequired, 1);
    EXPECT_EQ(m.errorCode, 0);
    EXPECT_EQ(m.errorStop, 0);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    EXPECT_EQ((m.timeBaseTicks), (std::array<int, 4>{1, 2, 20, 200}));
    EXPECT_EQ(m.cc1, 1) << "condition codes untouched";
    EXPECT_EQ(m.currentDb, 9);
    EXPECT_EQ(m.nestingStack.size(), 1u);
  }
}

TEST(DataBlocks, CreateTwiceKeepsTheFirstBlock) {
  PlcMemory m;
  m.dataBlockList.Create(5, 3);
  m.dataBlockList.Find(5)->words[1] = 42;
  // A second Create with a number already in use leaves the block alone: its size stays 3 and word
  // 1 stays 42, although 10 words are asked for.
  m.dataBlockList.Create(5, 10);
  ASSERT_TRUE(m.dataBlockList.Exists(5));
  EXPECT_EQ(m.dataBlockList.Find(5)->words.size(), 3u);
  EXPECT_EQ(m.dataBlockList.Find(5)->words[1], 42);
  m.dataBlockList.Delete(5);
  // Deleting a block that is already gone is allowed and has no effect.
  m.dataBlockList.Delete(5);
  EXPECT_FALSE(m.dataBlockList.Exists(5));
}

TEST(DataBlocks, WordAccessReportsMissingBlockThenMissingWord) {
  PlcMemory m;
  int16_t v = 0;
  m.currentDb = 7;
  EXPECT_FALSE(m.ReadDataWord(0, v));
  EXPECT_EQ(m.errorCode, 7);
  m.dataBlockList.Create(7, 2);
  // The code is cleared by hand between the steps, so each check sees only what its own call set:
  // 7 for a missing block, 6 for a missing word.
  m.errorCode = 0;
  // A block of 2 words has the indices 0 and 1, so 2 is the first one outside.
  EXPECT_FALSE(m.WriteDataWord(2, 1));
  EXPECT_EQ(m.errorCode, 6);
  m.errorCode = 0;
  EXPECT_TRUE(m.WriteDataWord(1, -3));
  EXPECT_TRUE(m.ReadDataWord(1, v));
  EXPECT_EQ(v, -3);
  EXPECT_EQ(m.errorCode, 0);
  // Outside a statement the error code and CurrentDb stay as they were.
  EXPECT_FALSE(m.PeekDataWord(8, 0, v));
  EXPECT_TRUE(m.PeekDataWord(7, 1, v));
  EXPECT_EQ(m.errorCode, 0);
  EXPECT_EQ(m.currentDb, 7);
}

TEST(TimerList, StoreReplacesByNumber) {
  TimerList list;
  EXPECT_EQ(list.Find(5), nullptr);
  TimerRecord r;
  r.number = 5;
  r.kind = TimerKind::OnDelay;
  list.Store(r);
  r.value = 30;
  // The second Store has the same number 5, so it replaces the first record: the value becomes 30
  // and the count stays 1.
  list.Store(r);
  ASSERT_NE(list.Find(5), nullptr);
  EXPECT_EQ(list.Find(5)->value, 30);
  EXPECT_EQ(list.Count(), 1);
  int seen = 0;
  list.ForEach([&](TimerRecord&) { ++seen; });
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(list.Find(128), nullptr);
  EXPECT_EQ(list.Find(-1), nullptr);
}

TEST(Bits, TestAndWriteLeaveOtherBits) {
  uint8_t b = 0b1010'0000;
  // Bit 0 is the lowest: 1010'0000 becomes 1010'0001 with bit 0 set, then 0010'0001 with bit 7
  // cleared.
  WriteBit(b, 0, 1);
  WriteBit(b, 7, 0);
  EXPECT_EQ(b, 0b0010'0001);
  EXPECT_TRUE(TestBit(b, 5));
  EXPECT_FALSE(TestBit(b, 6));
}

}  // namespace
}  // namespace orvex
