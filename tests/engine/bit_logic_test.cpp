#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/program.h"

namespace orvex {
namespace {

using test::Machine;

using test::Errors;

// Logic strings checked for all 16 states of E 0.0 .. E 0.3: `expect` gives AB 0
// after one cycle from the bits e[0..3], with AB 0 starting at `ab0`.
struct LogicCase {
  const char* name;
  int ab0;
  const char* program;
  // Returns the whole byte AB 0, not just A 0.0. A row that also drives A 0.1 adds that bit with
  // `<< 1`, which binds tighter than `|`: with E 0.0, E 0.1 and E 0.2 all 1, `(e[0] & e[1]) | e[2]
  // << 1` gives 3.
  std::function<int(const int* e)> expect;
};

TEST(BitLogic, LogicStringsOverAllInputStates) {
  // Queries combine in the order written, without AND taking precedence. For U E 0.0, O E 0.1, U E
  // 0.2 with E 0.0 alone set, the result is (1 | 0) & 0 = 0, where precedence would give 1. A bare
  // O is what sets a group aside until an O or ON query, or an output, ORs it back in.
  const LogicCase cases[] = {
      // Queries
      {"AND", 0, "U E 0.0\nU E 0.1\n= A 0.0", [](const int* e) { return e[0] & e[1]; }},
      {"UN as first query inverts", 0, "UN E 0.0\nU E 0.1\n= A 0.0",
       [](const int* e) { return (1 - e[0]) & e[1]; }},
      {"OR and ON", 0, "U E 0.0\nO E 0.1\nON E 0.2\n= A 0.0",
       [](const int* e) { return e[0] | e[1] | (1 - e[2]); }},
      {"ON as first query inverts", 0, "ON E 0.0\nU E 0.1\n= A 0.0",
       [](const int* e) { return (1 - e[0]) & e[1]; }},
      {"AND binds a string of ORs left to right", 0, "U E 0.0\nO E 0.1\nU E 0.2\n= A 0.0",
       [](const int* e) { return (e[0] | e[1]) & e[2]; }},
      // OR of AND groups
      {"two AND groups", 0, "U E 0.0\nU E 0.1\nO\nU E 0.2\nU E 0.3\n= A 0.0",
       [](const int* e) { return (e[0] & e[1]) | (e[2] & e[3]); }},
      {"an O query resolves the pending group", 0, "U E 0.0\nU E 0.1\nO\nU E 0.2\nO E 0.3\n= A 0.0",
       [](const int* e) { return e[2] | e[3] | (e[0] & e[1]); }},
      {"an ON query resolves the pending group", 0, "U E 0.0\nO\nU E 0.1\nON E 0.2\n= A 0.0",
       [](const int* e) { return e[1] | (1 - e[2]) | e[0]; }},
      {"three AND groups", 0, "U E 0.0\nO\nU E 0.1\nU E 0.2\nO\nU E 0.3\n= A 0.0",
       [](const int* e) { return e[0] | (e[1] & e[2]) | e[3]; }},
      {"S resolves the pending group", 0, "U E 0.0\nO\nU E 0.1\nS A 0.0",
       [](const int* e) { return e[0] | e[1]; }},
      // Brackets
      {"U( opening a string saves 1, not the old RLO", 0,
       "U E 0.2\n= A 0.1\nU(\nU E 0.0\n)\nU E 0.1\n= A 0.0",
       [](const int* e) { return (e[0] & e[1]) | e[2] << 1; }},
      {"O( opening a string saves 0, not the old RLO", 0,
       "U E 0.2\n= A 0.1\nO(\nU E 0.0\n)\nU E 0.1\n= A 0.0",
       [](const int* e) { return (e[0] & e[1]) | e[2] << 1; }},
      {"U( inside a string", 0, "U E 0.0\nU(\nU E 0.1\nO E 0.2\n)\n= A 0.0",
       [](const int* e) { return e[0] & (e[1] | e[2]); }},
      {"O( inside a string", 0, "U E 0.0\nU E 0.1\nO(\nU E 0.2\nU E 0.3\n)\n= A 0.0",
       [](const int* e) { return (e[0] & e[1]) | (e[2] & e[3]); }},
      {"nested brackets", 0, "U E 0.0\nU(\nUN E 0.1\nO(\nU E 0.2\nU E 0.3\n)\n)\n= A 0.0",
       [](const int* e) { return e[0] & ((1 - e[1]) | (e[2] & e[3])); }},
      {"an empty bracket", 0, "U E 0.0\nU(\n)\nU E 0.1\n= A 0.0",
       [](const int* e) { return e[0] & e[1]; }},
      {"a query after ) combines", 0, "U(\nU E 0.0\nU E 0.1\n)\nO E 0.2\n= A 0.0",
       [](const int* e) { return (e[0] & e[1]) | e[2]; }},
      {"groups inside a bracket resolved by an O query", 0,
       "U E 0.3\nU(\nU E 0.0\nO\nU E 0.1\nO E 0.2\n)\n= A 0.0",
       [](const int* e) { return e[3] & (e[1] | e[2] | e[0]); }},
      // Outputs
      {"= starts a new logic string", 0, "U E 0.0\n= A 0.1\nU E 0.1\n= A 0.0",
       [](const int* e) { return e[1] | e[0] << 1; }},
      {"one RLO drives several outputs", 0, "U E 0.0\n= A 0.0\n= A 0.7\nS A 0.3",
       [](const int* e) { return e[0] * 0x89; }},
      {"= writes only its bit", 0xFF, "U E 0.0\n= A 0.3", [](const int* e) { return e[0] ? 0xFF : 0xF7; }},
      {"S sets on RLO 1 only", 0x10, "U E 0.0\nS A 0.0", [](const int* e) { return 0x10 | e[0]; }},
      {"R clears on RLO 1 only", 0xFF, "U E 0.0\nR A 0.1", [](const int* e) { return e[0] ? 0xFD : 0xFF; }},
      {"= on an input feeds later queries", 0, "U E 0.0\n= E 0.5\nU E 0.5\n= A 0.0",
       [](const int* e) { return e[0]; }},
      {"flags", 0, "U E 0.0\n= M 255.7\nU M 255.7\n= A 0.0", [](const int* e) { return e[0]; }},
  };
  for (const LogicCase& c : cases) {
    for (int state = 0; state < 16; ++state) {
      // A new machine for each input state: a nesting entry or output bit left by the previous
      // state would otherwise change this result.
      Machine m;
      m.Main(c.program);
      m.mem.inputImage[0] = static_cast<uint8_t>(state);
      m.mem.outputImage[0] = static_cast<uint8_t>(c.ab0);
      m.Cycle();
      // The shift binds tighter than `&`, so bit n of the state becomes e[n]. State 6 gives {0, 1,
      // 1, 0}, which means E 0.1 and E 0.2 are set.
      const int e[4] = {state & 1, state >> 1 & 1, state >> 2 & 1, state >> 3 & 1};
      EXPECT_EQ(m.mem.outputImage[0], c.expect(e)) << c.name << ", EB 0 = " << state;
      EXPECT_EQ(Errors(m.host), "") << c.name;
      // These programs close their brackets and resolve their pending groups, so an entry left
      // here means that a push was not matched by a pop.
      EXPECT_TRUE(m.mem.nestingStack.empty()) << c.name << ", EB 0 = " << state;
    }
  }
}

// Rejected statements: the error and line, what AB 0 holds after the cycle, and
// how many entries the program leaves on NestingStack.
struct ErrorCase {
  const char* name;
  int eb0;
  const char* program;
  // Compared as a whole, so a second error caused by the same program fails the row as well.
  const char* errors;
  int ab0;
  size_t nesting;
};

TEST(BitLogic, ErrorsAndTheirPartialEffects) {
  const ErrorCase cases[] = {
      // Ranges of the areas
      {"input byte 128", 0, "U E 128.0", "2@1", 0, 0},
      {"input bit 8", 0, "U E 1.8", "2@1", 0, 0},
      {"output byte 128", 0, "UN A 128.0", "2@1", 0, 0},
      {"negative byte", 0, "O E -1.0", "2@1", 0, 0},
      {"flag byte 256", 0, "U M 256.0", "4@1", 0, 0},
      {"= on flag byte 256", 0, "= M 256.0", "4@1", 0, 0},
      {"S on output bit 9", 0, "S A 0.9", "2@1", 0, 0},
      {"timer 128", 0, "U T 128", "5@1", 0, 0},
      {"counter 128", 0, "ON Z 128", "8@1", 0, 0},
      {"R T 128", 0, "R T 128", "5@1", 0, 0},
      {"S Z 128", 0, "S Z 128", "8@1", 0, 0},
      {"R Z with a bit part", 0, "R Z 5.1", "1@1", 0, 0},
      {"R T with a bit part", 0, "R T 5.1", "1@1", 0, 0},
      {"counter range before bit part", 0, "S Z 200.1", "8@1", 0, 0},
      {"= on a timer", 0, "= T 1", "1@1", 0, 0},
      {"= on a counter", 0, "= Z 1", "1@1", 0, 0},
      {"S on a timer", 0, "S T 1", "1@1", 0, 0},
      // Syntax
      {"query of a word area", 0, "U MW 0", "1@1", 0, 0},
      {"address not a number", 0, "U E X", "1@1", 0, 0},
      {"query without address", 0, "U E", "1@1", 0, 0},
      {"UN without operand", 0, "UN", "1@1", 0, 0},
      {"O with an area only", 0, "O E", "1@1", 0, 0},
      {"U( with an operand", 0, "U( E 0.0", "1@1", 0, 0},
      {") with an operand", 0, "U(\n) X", "1@2", 0, 1},
      // Brackets
      {") without U( or O(", 0, ")", "10@1", 0, 0},
      {"pending O on top of the bracket", 0, "U(\nU E 0.0\nO\nU E 0.1\n)", "10@5", 0, 1},
      {"unbalanced bracket stays on the stack", 0, "U E 0.0\nU(\nU E 0.1\n= A 0.0", "", 0, 1},
      // A rejected operand keeps ScanBit and the string goes on combining
      {"U on a rejected operand keeps ScanBit", 1, "U E 0.0\nU E 200.0\n= A 0.0", "2@2", 1, 0},
      {"UN on a rejected operand keeps ScanBit", 1, "U E 0.0\nUN E 200.0\n= A 0.0", "2@2", 0, 0},
      {"query without tokens still combines", 1, "U E 0.0\nUN E 0.1\nU\n= A 0.0", "1@3", 0, 0},
      {"a rejected O query still resolves the pending O", 1, "U E 0.0\nO\nU E 0.1\nO E 200.0\nU E 0.1\n= A 0.0",
       "2@4", 0, 0},
      // Outputs: a missing operand ends nothing; a range error still ends the string
      {"= without address changes nothing", 2, "U E 0.0\n= A\nU E 0.1\n= A 0.0", "1@2", 0, 0},
      {"= out of range ends the string", 1, "U E 0.0\n= M 256.0\nU E 0.1\n= A 0.0", "4@2", 0, 0},
      {"= out of range resolves the pending O", 1, "U E 0.0\nO\nU E 0.1\n= A 9.9\n= A 0.0", "2@4", 1, 0},
  };
  for (const ErrorCase& c : cases) {
    Machine m;
    m.Main(c.program);
    m.mem.inputImage[0] = static_cast<uint8_t>(c.eb0);
    m.Cycle();
    EXPECT_EQ(Errors(m.host), c.errors) << c.name;
    EXPECT_EQ(m.mem.outputImage[0], c.ab0) << c.name;
    // A failed ) can still take an entry. In "pending O on top of the bracket", U( and O push two,
    // and one is left after error 10.
    EXPECT_EQ(m.mem.nestingStack.size(), c.nesting) << c.name;
  }
}

TEST(BitLogic, TimerAndCounterQueries) {
  Machine m;
  // The last two queries drive no output. They are there to show that 127, the highest timer and
  // counter number, is accepted without an error.
  m.Main("UN T 5\n= A 0.0\nU Z 5\n= A 0.1\nU Z 6\n= A 0.2\nU Z 7\n= A 0.3\nU T 127\nU Z 127");
  m.mem.counterTable[5].value = 1;
  m.mem.counterTable[7].value = 999;
  m.Cycle();
  EXPECT_EQ(Errors(m.host), "");
  // Bit 0 is the inverted 0 of T 5, bits 1 and 3 come from the nonzero counters 5 and 7, and bit 2
  // stays 0 for Z 6.
  EXPECT_EQ(m.mem.outputImage[0], 0b1011) << "T 5 never started reads 0; Z 6 holds 0";
}

// After B MW n the next bit operation takes byte MB n and bit 0; after B DW n the
// byte is the right byte of the word and the bit its left byte modulo 8.
struct IndirectCase {
  const char* name;
  const char* program;
  const char* errors;
  // Zero in every row: an instruction written as A 0.0 after B must land on the substituted byte,
  // not on the written one.
  int ab0;
  int ab3;
};

TEST(BitLogic, IndirectAddresses) {
  // The flags and data words set in the loop below supply the addresses. B MW 10 finds 3 in MB 10,
  // so U E 0.0 reads E 3.0, which is 1. In "only the next operation" the following UN E 0.0 reads
  // the real E 0.0, which is 0, and the result stays 1; with the substitution still active it
  // would read E 3.0 and give 0. B MW 12 turns Z 0 into Z 200, hence the range error.
  const IndirectCase cases[] = {
      {"B MW takes the byte from MB n alone", "B MW 10\nU E 0.0\n= A 3.1", "", 0, 0x02},
      {"B DW takes the bit from the left byte", "B DW 2\nU E 0.0\n= A 3.2", "", 0, 0x04},
      {"the written address must be 0.0", "B MW 10\nU E 1.0\n= A 3.3", "1@2", 0, 0},
      {"the written bit must be 0", "B MW 10\nU E 0.1\n= A 3.3", "1@2", 0, 0},
      {"only the next operation", "B MW 10\nU E 0.0\nUN E 0.0\n= A 3.4", "", 0, 0x10},
      {"outputs too", "U E 3.0\nB MW 10\n= A 0.0", "", 0, 0x01},
      {"S and R", "U E 3.0\nB MW 10\nS A 0.0\nB MW 10\nR A 0.0\n= A 3.7", "", 0, 0x80},
      {"substitution before the range check", "B MW 12\nU Z 0", "8@2", 0, 0},
      {"bit part of a counter after B DW", "B DW 2\nR Z 0", "1@2", 0, 0},
  };
  for (const IndirectCase& c : cases) {
    Machine m;
    m.Main(c.program);
    m.mem.flagArea[10] = 3;
    m.mem.flagArea[11] = 0xFF;  // never part of the address
    m.mem.flagArea[12] = 200;
    m.mem.inputImage[3] = 0x21;  // E 3.0 and E 3.5
    m.mem.dataBlockList.Create(5, 4);
    m.mem.currentDb = 5;
    m.mem.dataBlockList.Find(5)->words[2] = 0x0D03;  // byte 3, bit 13 mod 8 = 5
    m.Cycle();
    EXPECT_EQ(Errors(m.host), c.errors) << c.name;
    EXPECT_EQ(m.mem.outputImage[0], c.ab0) << c.name;
    EXPECT_EQ(m.mem.outputImage[3], c.ab3) << c.name;
    // Also holds for the rows with errors: a rejected operation uses up the pending address, so it
    // cannot leak into a later statement.
    EXPECT_EQ(m.mem.indirectPending, 0) << c.name;
  }
}

TEST(BitLogic, NestingIsBoundedAcrossCycles) {
  // An unclosed bracket leaves one entry per cycle; the push beyond the bound is
  // refused with error 1 instead of growing the stack.
  for (const char* open : {"U(", "O("}) {
    Machine m;
    m.Main(open);
    // One push per cycle fills the stack exactly to the bound. The loop also ends at the first
    // message box, so an error that comes too early shows in the next check.
    for (size_t i = 0; i < PlcMemory::kMaxNesting && m.host.boxes.empty(); ++i) m.Cycle();
    EXPECT_EQ(Errors(m.host), "") << open;
    EXPECT_EQ(m.mem.nestingStack.size(), PlcMemory::kMaxNesting) << open;
    m.Cycle();
    EXPECT_EQ(Errors(m.host), "1@1") << open;
    EXPECT_EQ(m.mem.nestingStack.size(), PlcMemory::kMaxNesting) << open;
  }
  // A pending "O" left at the end of a cycle is taken up by the next one.
  Machine m;
  m.Main("O");
  m.Cycles(3);
  EXPECT_EQ(m.mem.nestingStack.size(), 1u);
}

TEST(BitLogic, PendingEntriesCarryIntoTheNextCycle) {
  Machine m;
  m.Main("U E 0.0\nO\nU E 0.1\nO E 0.2\n= A 0.0\nU E 0.7\nO");
  m.mem.inputImage[0] = 0x80;
  m.Cycle();
  EXPECT_EQ(m.mem.outputImage[0], 0) << "the first cycle sees no pending entry";
  m.mem.inputImage[0] = 0;
  m.Cycle();
  EXPECT_EQ(m.mem.outputImage[0], 1) << "the E 0.7 group left by the last cycle is ORed in";
  EXPECT_EQ(m.mem.nestingStack.size(), 1u);
}

}  // namespace
}  // namespace orvex
