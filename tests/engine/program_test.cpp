// Whole programs that mix the statement families: timers driven by inputs, loops
// over data blocks with indirect addressing, calls that pass a data block.
#include <gtest/gtest.h>

#include "support/program.h"

namespace orvex {
namespace {

using test::Machine;

uint8_t Bit(const std::array<uint8_t, 256>& area, int byte, int bit) {
  return TestBit(area[static_cast<size_t>(byte)], bit);
}

TEST(Programs, OnDelaySetsTheOutputAtThe200thTickAfterTheStart) {
  // 100 units of 0.1 s: 200 ticks of 50 ms after the cycle that saw E 0.0 rise.
  Machine m;
  m.Main("L KT 100.1\nU E 0.0\nSE T 1\nU T 1\n= A 0.0");
  m.Tick();
  WriteBit(m.mem.inputImage[0], 0, 1);
  m.Tick();  // this cycle starts the timer
  for (int tick = 1; tick < 200; ++tick) {
    m.Tick();
    ASSERT_EQ(Bit(m.mem.outputImage, 0, 0), 0) << "tick " << tick;
  }
  m.Tick();
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 0), 1) << "tick 200";
  WriteBit(m.mem.inputImage[0], 0, 0);
  m.Tick();
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 0), 0) << "drops at once when the input falls";
  EXPECT_TRUE(m.host.boxes.empty()) << test::ErrorSummary(m.host);
}

TEST(Programs, PulseAndOffDelayFollowTheirInput) {
  // SI T 2 on E 0.0 drives A 0.1; SA T 3 on E 0.1 drives A 0.2.
  Machine m;
  m.Main(
      "L KT 10.1\nU E 0.0\nSI T 2\nU T 2\n= A 0.1\n"
      "L KT 10.1\nU E 0.1\nSA T 3\nU T 3\n= A 0.2");
  WriteBit(m.mem.inputImage[0], 0, 1);
  WriteBit(m.mem.inputImage[0], 1, 1);
  m.Ticks(3);
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 1), 1);
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 2), 1);
  WriteBit(m.mem.inputImage[0], 0, 0);
  WriteBit(m.mem.inputImage[0], 1, 0);
  m.Tick();
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 1), 0) << "a pulse ends when its input falls";
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 2), 1) << "the off-delay holds";
  m.Ticks(20);
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 2), 0) << "released after one second";
}

TEST(Programs, LoopSumsADataBlockThroughIndirectAddressing) {
  // DB 3 holds 1..5; MB 0 walks the word numbers, MW 10 collects the sum.
  Machine m;
  m.mem.dataBlockList.Create(3, 5);
  for (int i = 0; i < 5; ++i) m.mem.dataBlockList.Find(3)->words[static_cast<size_t>(i)] =
                                  static_cast<int16_t>(i + 1);
  m.Main(
      "A DB 3\nL KB 0\nT MB 0\nL KF 0\nT MW 10\n"
      "LOOP: L MW 10\nB MW 0\nL DW 0\n+F\nT MW 10\n"
      "L MB 0\nI 1\nT MB 0\nL KB 5\n><F\nSPB = LOOP\nBE");
  m.Cycle();
  EXPECT_TRUE(m.host.boxes.empty()) << test::ErrorSummary(m.host);
  EXPECT_EQ(PlcMemory::Word(m.mem.flagArea, 10), 15);
  EXPECT_EQ(m.mem.flagArea[0], 5);
}

TEST(Programs, CalledBlockInheritsTheDataBlockAndTheCallerGetsItsOwnBack) {
  Machine m;
  m.mem.dataBlockList.Create(2, 2);
  m.mem.dataBlockList.Create(4, 2);
  m.Main("A DB 2\nL KF 11\nSPA FB 1\nT DW 1\nBE");
  m.Add('F', 1, "T DW 0\nA DB 4\nL KF 22\nT DW 0\nBE");
  m.Cycle();
  EXPECT_TRUE(m.host.boxes.empty()) << test::ErrorSummary(m.host);
  EXPECT_EQ(m.mem.dataBlockList.Find(2)->words[0], 11);
  EXPECT_EQ(m.mem.dataBlockList.Find(2)->words[1], 22) << "written after the return";
  EXPECT_EQ(m.mem.dataBlockList.Find(4)->words[0], 22);
  EXPECT_EQ(m.mem.currentDb, 2);
}

TEST(Programs, EarlyReturnToTheLineAfterTheCallContinuesInTheCaller) {
  // BEA on line 2 of PB 2 returns to line 3 of OB 1: the same line number the
  // called block would have run next.
  Machine m;
  m.Main("NOP 0\nSPA PB 2\nU E 0.0\n= A 0.0");
  m.Add('P', 2, "NOP 0\nBEA\nNOP 0\nNOP 0");
  WriteBit(m.mem.inputImage[0], 0, 1);
  m.Cycle();
  EXPECT_TRUE(m.host.boxes.empty()) << test::ErrorSummary(m.host);
  EXPECT_EQ(Bit(m.mem.outputImage, 0, 0), 1);
  EXPECT_TRUE(m.mem.callStack.empty());
}

TEST(Programs, EndlessLoopEndsWithTheCycleTimeError) {
  Machine m;
  m.engine.statementBudget = 10'000;
  m.Main("M1: U E 0.0\n= A 0.0\nSPA = M1");
  m.Cycle();
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].caption.substr(0, 9), "Error 16 ");
  EXPECT_NE(m.host.boxes[0].text.find("Tiempo de ciclo excedido"), std::string::npos);
  EXPECT_EQ(m.mem.errorStop, 1);
}

TEST(Programs, UnbalancedBracketIsBoundedInsteadOfGrowingForEver) {
  Machine m;
  m.Main("U(\nU E 0.0");
  for (size_t i = 0; i < PlcMemory::kMaxNesting; ++i) m.Cycle();
  EXPECT_TRUE(m.host.boxes.empty());
  m.Cycle();
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].caption, "Error 1 en línea nº: 1 del módulo OB1");
  EXPECT_LE(m.mem.nestingStack.size(), PlcMemory::kMaxNesting);
}

}  // namespace
}  // namespace orvex
