#include "engine/interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace orvex {
namespace {

using test::ErrorSummary;
using test::Machine;

// A block to load beside OB 1. The type letter is P, F, S or O for PB, FB, SB or OB.
struct Block {
  char type;
  int number;
  const char* text;
};

// A machine with OB 1 and the other blocks.
void Load(Machine& m, const char* main, const std::vector<Block>& blocks) {
  m.Main(main);
  for (const Block& b : blocks) m.Add(b.type, b.number, b.text);
}

// One statement in step mode: the pass executes exactly the statement at
// ResumeLine. Answers its position as "O1:3" (type letter, number, line).
std::string Step(Machine& m) {
  m.mem.stepMode = true;
  // A cycle after one that ended begins at OB 1's first line.
  const bool fromTop = m.mem.resumeLine == 1 && m.mem.callStack.empty();
  const BlockRecord& b = fromTop ? *m.store.Find('O', 1) : *m.mem.currentBlock;
  std::string position(1, b.Type());
  position += std::to_string(b.Number());
  position += ':';
  position += std::to_string(m.mem.resumeLine);
  m.Cycle();
  return position;
}

bool CycleEnded(const Machine& m) { return m.mem.currentLine > m.mem.currentBlock->LineCount(); }

// The positions one cycle executes, statement by statement, at most `limit`.
std::string Trace(Machine& m, int limit = 50) {
  std::string out;
  for (int i = 0; i < limit; ++i) {
    if (!out.empty()) out += ' ';
    out += Step(m);
    // Tested after the position has been added, so the trace includes the last statement of the
    // cycle.
    if (CycleEnded(m)) break;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Jumps and calls as the lines they execute, with the errors they report.

struct FlowCase {
  const char* name;
  const char* main;
  std::vector<Block> blocks;
  // The result bit before the first statement. It decides whether a leading SPB or BEB acts.
  int rlo;
  const char* trace;
  const char* errors;
  // Caps programs that would loop without end; "SPA jumps backward" sets it to 5 and compares the
  // first five positions. Rows that leave it out get 50.
  int limit = 50;
};

TEST(Flow, Traces) {
  const FlowCase cases[] = {
      // Label jumps.
      {"SPA jumps forward to the label line", "NOP 0\nSPA = M1\nNOP 0\nM1: NOP 0\nNOP 0", {}, 1,
       "O1:1 O1:2 O1:4 O1:5", ""},
      {"SPA jumps backward", "M1: NOP 0\nSPA = M1\nNOP 0", {}, 1, "O1:1 O1:2 O1:1 O1:2 O1:1", "",
       5},
      {"a label line without statement is skipped", "SPA = M1\nNOP 0\nM1:", {}, 1, "O1:1 O1:3",
       ""},
      {"a six-character label", "SPA = ABCDEF\nNOP 0\nABCDEF: NOP 0", {}, 1, "O1:1 O1:3", ""},
      {"SPB jumps on Rlo 1 only and leaves Rlo 1", "SPB = M1\nSPB = M1\nNOP 0\nM1: NOP 0", {}, 0,
       "O1:1 O1:2 O1:4", ""},
      {"a repeated label", "SPA = M001\nM001: NOP 0\nM001: NOP 0", {}, 1, "O1:1 O1:2 O1:3",
       "13 OB1:1"},
      {"a missing label", "SPA = M009\nNOP 0", {}, 1, "O1:1 O1:2", "14 OB1:1"},
      {"a name of seven characters", "SPA = ABCDEFG\nABCDEFG: NOP 0", {}, 1, "O1:1 O1:2",
       "1 OB1:1"},
      {"SPB searches the label whatever Rlo is", "SPB = M009\nNOP 0", {}, 0, "O1:1 O1:2",
       "14 OB1:1"},
      {"a label is searched in the current block only", "SPA PB 3\nM1: NOP 0",
       {{'P', 3, "SPA = M1\nNOP 0"}}, 1, "O1:1 P3:1 P3:2 O1:2", "14 PB3:1"},
      {"errors of lines that never run are not reported",
       "SPA = M1\nSPA = M9\nM2: NOP 0\nM2: NOP 0\nM1: NOP 0", {}, 1, "O1:1 O1:5", ""},
      {"a jump without label", "SPA =\nNOP 0", {}, 1, "O1:1 O1:2", "1 OB1:1"},
      {"SPA without operand", "SPA\nNOP 0", {}, 1, "O1:1 O1:2", "1 OB1:1"},
      {"SPA to another area", "SPA DB 3\nNOP 0", {}, 1, "O1:1 O1:2", "1 OB1:1"},
      {"a conditional jump takes labels only", "SPZ PB 3\nNOP 0", {{'P', 3, "NOP 0"}}, 1,
       "O1:1 O1:2", "1 OB1:1"},
      {"a conditional jump to a long name", "SPZ = ABCDEFG\nNOP 0", {}, 1, "O1:1 O1:2",
       "1 OB1:1"},
      {"a conditional jump to a missing label", "SPZ = M9\nNOP 0", {}, 1, "O1:1 O1:2",
       "14 OB1:1"},
      // Forms of printed listings.
      {"a label glued to its =", "SPA =M1\nNOP 0\nM1: SPB =M2\nM2: NOP 0", {}, 1,
       "O1:1 O1:3 O1:4", ""},
      {"the segment end runs as BLD 255", "***\nNOP 0\n***", {}, 1, "O1:1 O1:2 O1:3", ""},
      {"the segment end takes no operand", "*** X\nNOP 0", {}, 1, "O1:1 O1:2",
       "1 OB1:1"},
      {"SPR with a number does nothing", "SPR 5\nNOP 0", {}, 1, "O1:1 O1:2", ""},
      {"SPR needs one number", "SPR\nSPR X\nSPR 1 2\nNOP 0", {}, 1, "O1:1 O1:2 O1:3 O1:4",
       "1 OB1:1 1 OB1:2 1 OB1:3"},

      // Block calls.
      {"a call runs the block and returns after the call", "NOP 0\nSPA PB 3\nNOP 0",
       {{'P', 3, "NOP 0\nNOP 0"}}, 1, "O1:1 O1:2 P3:1 P3:2 O1:3", ""},
      {"calls nest", "SPA FB 2\nNOP 0",
       {{'F', 2, "SPA SB 4\nNOP 0"}, {'S', 4, "SPA OB 5"}, {'O', 5, "NOP 0"}}, 1,
       "O1:1 F2:1 S4:1 O5:1 F2:2 O1:2", ""},
      {"a call on the last line ends the cycle after the callee", "NOP 0\nSPA PB 3",
       {{'P', 3, "NOP 0"}}, 1, "O1:1 O1:2 P3:1", ""},
      {"the low byte is the block number", "SPA PB 259\nNOP 0", {{'P', 3, "NOP 0"}}, 1,
       "O1:1 P3:1 O1:2", ""},
      {"SPB calls on Rlo 1 only", "SPB PB 3\nSPB PB 3\nNOP 0", {{'P', 3, "NOP 0"}}, 0,
       "O1:1 O1:2 P3:1 O1:3", ""},
      {"a missing block", "SPA PB 3\nNOP 0", {}, 1, "O1:1 O1:2", "11 OB1:1"},
      {"block 0", "SPA PB 0\nNOP 0", {}, 1, "O1:1 O1:2", "11 OB1:1"},
      {"another type with the same number", "SPA FB 3\nNOP 0", {{'P', 3, "NOP 0"}}, 1,
       "O1:1 O1:2", "11 OB1:1"},
      {"SPB checks the block whatever Rlo is", "SPB PB 9\nNOP 0", {}, 0, "O1:1 O1:2",
       "11 OB1:1"},
      {"a block number that does not convert", "SPA PB X\nNOP 0", {}, 1, "O1:1 O1:2",
       "1 OB1:1"},

      // Block ends.
      {"BE on the second-to-last line: the last line still runs", "NOP 0\nBE\nNOP 0", {}, 1,
       "O1:1 O1:2 O1:3", ""},
      {"BE on the last line", "NOP 0\nBE", {}, 1, "O1:1 O1:2", ""},
      {"BE elsewhere", "NOP 0\nNOP 0\nBE\nNOP 0\nNOP 0", {}, 1, "O1:1 O1:2 O1:3 O1:4 O1:5",
       "1 OB1:3"},
      {"BE in a called block is checked against that block", "SPA PB 3\nNOP 0\nNOP 0\nBE",
       {{'P', 3, "BE\nNOP 0\nNOP 0"}}, 1, "O1:1 P3:1 P3:2 P3:3 O1:2 O1:3 O1:4", "1 PB3:1"},
      {"BE with an operand", "BE 1\nNOP 0", {}, 1, "O1:1 O1:2", "1 OB1:1"},
      {"BEA in the main block runs its last line next", "NOP 0\nBEA\nNOP 0\nNOP 0\nNOP 0", {}, 1,
       "O1:1 O1:2 O1:5", ""},
      {"BEA on the last two lines does nothing", "NOP 0\nBEA\nBEA", {}, 1, "O1:1 O1:2 O1:3", ""},
      {"BEA returns from a called block", "SPA PB 3\nNOP 0", {{'P', 3, "BEA\nNOP 0\nNOP 0"}}, 1,
       "O1:1 P3:1 O1:2", ""},
      {"BEB on Rlo 0 goes on and leaves Rlo 1, which ends the block", "SPA PB 3\nNOP 0",
       {{'P', 3, "BEB\nBEB\nNOP 0\nNOP 0"}}, 0, "O1:1 P3:1 P3:2 O1:2", ""},
      {"BEB in the main block", "BEB\nNOP 0\nNOP 0", {}, 1, "O1:1 O1:3", ""},
      {"BEA and BEB with an operand", "BEA 1\nBEB X\nNOP 0", {}, 1, "O1:1 O1:2 O1:3",
       "1 OB1:1 1 OB1:2"},

      // Stops.
      {"STP and STS let the pass run to its end", "STP\nSTS\nNOP 0", {}, 1, "O1:1 O1:2 O1:3", ""},
      {"STP with an operand", "STP 1\nNOP 0", {}, 1, "O1:1 O1:2", "1 OB1:1"},
  };
  for (const FlowCase& c : cases) {
    Machine m;
    Load(m, c.main, c.blocks);
    m.mem.rlo = static_cast<uint8_t>(c.rlo);
    EXPECT_EQ(Trace(m, c.limit), c.trace) << c.name;
    EXPECT_EQ(ErrorSummary(m.host), c.errors) << c.name;
  }
}

TEST(Flow, ConditionalJumpsOnConditionCodes) {
  // Whether each jump is taken for Cc1 Cc0 = 00, 01, 10, 11, with Ov 0 and 1.
  const struct {
    const char* op;
    // Character n belongs to the codes n = 2 * Cc1 + Cc0. "0110" for SPN therefore means taken for
    // 01 and 10, and not taken for 00 and 11.
    const char* withOv0;
    const char* withOv1;
  } cases[] = {
      {"SPZ", "1000", "1000"}, {"SPN", "0110", "0110"}, {"SPP", "0010", "0010"},
      {"SPM", "0100", "0100"}, {"SPO", "0000", "1111"},
  };
  for (const auto& c : cases) {
    for (int ov = 0; ov <= 1; ++ov) {
      std::string taken;
      for (int cc = 0; cc < 4; ++cc) {
        Machine m;
        m.Main(std::string(c.op) + " = M1\nNOP 0\nM1: NOP 0");
        m.mem.cc1 = static_cast<uint8_t>(cc >> 1);
        m.mem.cc0 = static_cast<uint8_t>(cc & 1);
        m.mem.ov = static_cast<uint8_t>(ov);
        taken += Trace(m) == "O1:1 O1:3" ? '1' : '0';
        EXPECT_EQ(ErrorSummary(m.host), "");
      }
      EXPECT_EQ(taken, ov ? c.withOv1 : c.withOv0) << c.op << " Ov " << ov;
    }
  }
}

// What one statement leaves in Rlo and FirstQuery, before the end of the cycle
// resets them. Each runs as line 1 of "statement / M1: NOP 0".
TEST(Flow, RloAndFirstQuery) {
  const struct {
    const char* statement;
    int rlo;
    int rloAfter;
    int firstQueryAfter;
  } cases[] = {
      {"SPA = M1", 0, 0, 1},
      {"SPB = M1", 0, 1, 1},
      {"SPB = M9", 0, 1, 1},  // also after an error of the label
      {"SPB PB 9", 0, 1, 1},  // and of the block
      {"SPB", 0, 0, 0},       // a missing operand changes nothing else
      {"SPZ = M1", 0, 0, 1},
      {"SPZ = M9", 0, 0, 1},
      {"SPZ", 0, 0, 0},
      {"SPR 3", 0, 0, 1},
      {"SPR", 0, 0, 0},
      {"BE", 0, 0, 1},
      {"BEA", 0, 0, 1},
      {"BEB", 0, 1, 1},
      {"BEB 1", 0, 0, 0},
      {"STP", 0, 0, 1},
      {"A DB 3", 0, 0, 1},
      {"E DB 3", 0, 0, 1},
  };
  for (const auto& c : cases) {
    Machine m;
    // The label is on the second line, so a taken jump and a plain fall-through both continue
    // there, and one step cannot finish the cycle.
    m.Main(std::string(c.statement) + "\nM1: NOP 0");
    m.mem.rlo = static_cast<uint8_t>(c.rlo);
    // Starts at 0 so that a 1 afterwards must come from the statement itself.
    m.mem.firstQuery = 0;
    Step(m);
    // Guards the two checks below: at the end of a cycle Rlo and FirstQuery are reset, and the
    // values would no longer be those of the statement.
    EXPECT_FALSE(CycleEnded(m)) << c.statement;
    EXPECT_EQ(m.mem.rlo, c.rloAfter) << c.statement;
    EXPECT_EQ(m.mem.firstQuery, c.firstQueryAfter) << c.statement;
  }
}

TEST(Flow, CallsRestoreTheCallersDataBlock) {
  Machine m;
  Load(m, "A DB 5\nSPA PB 2\nNOP 0\nSPA PB 3\nNOP 0",
       {{'P', 2, "A DB 6\nNOP 0"}, {'P', 3, "A DB 7\nBEA\nNOP 0\nNOP 0"}});
  std::string dbs;
  // The loop body comes first because CycleEnded needs the block and line that a Step has set.
  do {
    Step(m);
    // Noted after each statement, so the return shows in the same entry as the callee's last
    // statement. PB 2 gives 5 on the call, 6 after its A DB, and 5 again once its NOP 0 has run;
    // PB 3 gives 5, 7 and then 5 at the BEA.
    dbs += std::to_string(m.mem.currentDb) + ' ';
  } while (!CycleEnded(m));
  // The callee inherits DB 5 and opens its own; the return brings DB 5 back, also
  // when it is early.
  EXPECT_EQ(dbs, "5 5 6 5 5 5 7 5 5 ");
  EXPECT_TRUE(m.mem.callStack.empty());
}

TEST(Flow, StopLetsThePassEndWithoutAMessage) {
  Machine m;
  m.Main("STP\nE DB 5");
  // The word count for E DB 5 on the next line. That DB 5 exists afterwards proves that the
  // statement after STP was still executed.
  m.mem.accu1 = 3;
  m.Cycle();
  EXPECT_EQ(m.mem.errorStop, 1);
  EXPECT_TRUE(m.host.boxes.empty());
  EXPECT_TRUE(m.mem.dataBlockList.Exists(5));
  // The pass reached its end, so the next one would start from the top.
  EXPECT_EQ(m.mem.resumeLine, 1);
}

// ---------------------------------------------------------------------------
// A DB and E DB.

TEST(DataBlockStatements, Open) {
  // After B the written number must be 0 and the substituted one goes through the same range
  // check: with 9 pending A DB 0 opens DB 9, with 1 pending it gives error 3, and A DB 5 gives
  // error 1.
  const struct {
    const char* statement;
    int indirect;  // IndirectLow after B, or -1
    int currentDb;
    const char* errors;
  } cases[] = {
      {"A DB 2", -1, 2, ""},
      {"A DB 255", -1, 255, ""},
      {"A DB 7", -1, 7, ""},  // need not exist
      {"A DB 1", -1, 4, "3 OB1:1"},
      {"A DB 0", -1, 4, "3 OB1:1"},
      {"A DB 256", -1, 4, "3 OB1:1"},
      {"A DB", -1, 4, "1 OB1:1"},
      {"A MB 2", -1, 4, "1 OB1:1"},
      {"A DB X", -1, 4, "1 OB1:1"},
      {"A DB 0", 9, 9, ""},
      {"A DB 0", 1, 4, "3 OB1:1"},
      {"A DB 5", 9, 4, "1 OB1:1"},
  };
  for (const auto& c : cases) {
    Machine m;
    m.Main(c.statement);
    // A block already open, so that a rejected statement can be seen to leave it unchanged.
    m.mem.currentDb = 4;
    if (c.indirect >= 0) {
      m.mem.indirectPending = 1;
      m.mem.indirectLow = static_cast<uint8_t>(c.indirect);
    }
    m.Cycle();
    EXPECT_EQ(m.mem.currentDb, c.currentDb) << c.statement << ' ' << c.indirect;
    EXPECT_EQ(ErrorSummary(m.host), c.errors) << c.statement << ' ' << c.indirect;
    EXPECT_EQ(m.mem.indirectPending, 0) << c.statement << ' ' << c.indirect;
  }
}

TEST(DataBlockStatements, CreateAndDelete) {
  // Accu1 selects the action: 0 deletes, and 1 to 255 creates a block with that many words. The
  // upper limit of the block number applies to creation: E DB 256 passes without an error when
  // Accu1 is 0 and gives error 3 when it is 5. Creating over an existing block changes nothing, so
  // DB 5 keeps its 3 words although 10 are asked for. An address from B is refused whatever number
  // is written.
  const struct {
    const char* name;
    const char* statement;
    int16_t accu1;
    bool existing;  // DB 5 exists beforehand with 3 words, DW 0 = 7
    bool indirect;
    int db;         // the block to look at afterwards
    int words;      // its word count, -1 when absent
    const char* errors;
  } cases[] = {
      {"create", "E DB 5", 10, false, false, 5, 10, ""},
      {"create the largest", "E DB 255", 255, false, false, 255, 255, ""},
      {"an existing block is kept", "E DB 5", 10, true, false, 5, 3, ""},
      {"delete", "E DB 5", 0, true, false, 5, -1, ""},
      {"delete a missing block", "E DB 9", 0, false, false, 9, -1, ""},
      {"delete beyond 255 is harmless", "E DB 256", 0, false, false, 256, -1, ""},
      {"block 1", "E DB 1", 0, false, false, 1, -1, "1 OB1:1"},
      {"block 256", "E DB 256", 5, false, false, 256, -1, "3 OB1:1"},
      {"256 words", "E DB 5", 256, false, false, 5, -1, "3 OB1:1"},
      {"negative word count", "E DB 5", -1, false, false, 5, -1, "3 OB1:1"},
      {"a number that does not convert", "E DB X", 3, false, false, 5, -1, "1 OB1:1"},
      {"after B with the number 0", "E DB 0", 3, false, true, 5, -1, "1 OB1:1"},
      {"after B with a number", "E DB 5", 3, false, true, 5, -1, "1 OB1:1"},
  };
  for (const auto& c : cases) {
    Machine m;
    if (c.existing) {
      m.mem.dataBlockList.Create(5, 3);
      // A marker that would be lost if E DB replaced the existing block by a new one.
      m.mem.dataBlockList.Find(5)->words[0] = 7;
    }
    if (c.indirect) {
      m.mem.indirectPending = 1;
      m.mem.indirectLow = 5;
    }
    m.Main(c.statement);
    m.mem.accu1 = c.accu1;
    m.Cycle();
    const DataBlock* db = m.mem.dataBlockList.Find(c.db);
    // -1 stands for a block that does not exist, which keeps it apart from one with no words.
    EXPECT_EQ(db ? static_cast<int>(db->words.size()) : -1, c.words) << c.name;
    if (c.existing && db) {
      EXPECT_EQ(db->words[0], 7) << c.name;
    }
    EXPECT_EQ(ErrorSummary(m.host), c.errors) << c.name;
    EXPECT_EQ(m.mem.indirectPending, 0) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Runaway passes and the call-depth bound.

TEST(Watchdog, EndsAnEndlessBackwardJump) {
  Machine m;
  m.Main("M1: NOP 0\nSPA = M1");
  m.engine.statementBudget = 1000;
  m.Cycle();
  // Statement 1001 is line 1 again: the count stops the same program at the same
  // statement every time.
  EXPECT_EQ(ErrorSummary(m.host), "16 OB1:1");
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].text, "    M1: NOP 0  \r\n\r\nTiempo de ciclo excedido");
  EXPECT_EQ(m.mem.errorStop, 1);
  EXPECT_EQ(m.mem.errorCode, 0);
  EXPECT_EQ(m.mem.resumeLine, 2);  // after the statement that ran last
}

TEST(Watchdog, EndsAnEndlessLoopAroundACall) {
  Machine m;
  Load(m, "M1: SPA PB 2\nSPA = M1", {{'P', 2, "NOP 0"}});
  m.engine.statementBudget = 1000;
  m.Cycle();
  // Three statements a round: statement 1001 is the callee's.
  EXPECT_EQ(ErrorSummary(m.host), "16 PB2:1");
  EXPECT_EQ(m.mem.errorStop, 1);
}

TEST(Watchdog, CountsTheStatementsOfOnePass) {
  Machine m;
  Load(m, "SPA PB 2\nNOP 0", {{'P', 2, "NOP 0"}});  // three statements
  m.engine.statementBudget = 3;
  m.Cycles(2);  // the count starts again with every pass
  EXPECT_EQ(ErrorSummary(m.host), "");
  m.engine.statementBudget = 2;
  m.Cycle();
  EXPECT_EQ(ErrorSummary(m.host), "16 OB1:2");
}

TEST(Watchdog, EndsALoopWhoseStatementsAllFail) {
  // Both lines fail to decode: each statement is an error, and a host that does
  // not tick inside its message boxes never stops the pass any other way.
  Machine m;
  m.Main("M1: NOP 0 X\nSPA = M1 X");
  m.engine.statementBudget = 1000;
  m.Cycle();
  // An assertion, because back() on an empty container is undefined. The 24 below is the length of
  // the expected closing text.
  ASSERT_FALSE(m.host.boxes.empty());
  EXPECT_EQ(m.host.boxes.back().text.substr(m.host.boxes.back().text.size() - 24),
            "Tiempo de ciclo excedido");
}

TEST(Watchdog, EndsARunawayOverManyDataBlocks) {
  Machine m;
  Load(m, "M1: A DB 254\nL DW 0\nT DR 1\nSPA = M1", {});
  // The blocks go directly into the list, which allows DB 1 here although E DB refuses that
  // number.
  for (int n = 1; n <= 254; ++n) m.mem.dataBlockList.Create(n, 4);
  m.engine.statementBudget = 100000;
  m.Cycle();
  // Compares the error number and its blank, leaving the block and line open.
  EXPECT_EQ(ErrorSummary(m.host).substr(0, 3), "16 ");
  EXPECT_EQ(m.mem.errorStop, 1);
}

TEST(LongBlocks, RunAndJumpBeyondLine32767) {
  // Lines are counted in 32 bits: a block longer than 32,767 lines finishes its
  // pass, and a jump reaches a label beyond that line.
  std::string text = "SPA = M1\n";
  for (int i = 0; i < 33'000; ++i) text += "NOP 0\n";
  text += "M1: L KF 7\nT MW 0\nL MW 2\nI 1\nT MW 2\nBE";
  Machine m;
  m.Main(text);
  m.Cycles(2);
  EXPECT_EQ(ErrorSummary(m.host), "");
  EXPECT_EQ(m.mem.FlagWord(0), 7);
  EXPECT_EQ(m.mem.FlagWord(2), 2);  // the last line ran once a pass
}

TEST(ErrorReport, ShowsANulInTheStatementAsABlank) {
  Machine m;
  // The length is given because a string built from the literal alone would end at the NUL. The
  // seven characters are the five of NOP 0, the NUL and the X.
  m.Main(std::string("NOP 0\0X", 7));
  m.Cycle();
  ASSERT_EQ(m.host.boxes.size(), 1u);
  // Six blanks, a colon and a blank, then NOP 0, make 13 characters; the fourteenth is the blank
  // shown for the NUL. The X must still follow, so the text is not cut there.
  EXPECT_EQ(m.host.boxes[0].text.substr(0, 14), "      : NOP 0 ");
  EXPECT_NE(m.host.boxes[0].text.find("X"), std::string::npos);
}

TEST(CallDepth, EndlessRecursionStopsAtTheBound) {
  Machine m;
  Load(m, "SPA PB 2", {{'P', 2, "SPA PB 2"}});
  m.Cycle();
  // The call that would exceed the bound fails; every call before it succeeded.
  EXPECT_EQ(ErrorSummary(m.host), "17 PB2:1");
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].text, "      : SPA PB 2 \r\n\r\nDesbordamiento de la pila de módulos");
  // The stack is left full, not unwound. The first entry comes from the call in OB 1 and the rest
  // from PB 2 calling itself, which is why the error names PB 2.
  EXPECT_EQ(m.mem.callStack.size(), PlcMemory::kMaxCallDepth);
  EXPECT_EQ(m.mem.errorStop, 1);
}

}  // namespace
}  // namespace orvex
