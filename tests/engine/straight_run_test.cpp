// The fast path for runs of straight lines against the plain path: generated
// programs that mix straight statements with everything that breaks a run
// (errors, jumps, calls, indirect addressing, breakpoints, a small statement
// budget) must leave the same state and the same messages after every pass.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/straight_code.h"
#include "support/program.h"

namespace orvex {
namespace {

// Everything a pass can change, as text.
std::string State(const test::Machine& m) {
  const PlcMemory& s = m.mem;
  std::ostringstream out;
  for (int i = 0; i < PlcMemory::kImageBytes; ++i)
    out << int{s.inputImage[i]} << ',' << int{s.outputImage[i]} << ',' << int{s.flagArea[i]} << ' ';
  out << "\nZ";
  for (const CounterRecord& z : s.counterTable)
    out << ' ' << z.value << ',' << int{z.upEdge} << int{z.downEdge} << int{z.setEdge};
  out << "\nT";
  for (int n = 0; n < TimerList::kSize; ++n)
    if (const TimerRecord* t = s.timerList.Find(n))
      out << ' ' << n << ':' << static_cast<int>(t->kind) << ',' << t->value << ',' << t->ticksLeft << ','
          << int{t->running} << int{t->startEdge} << int{t->enableEdge} << static_cast<int>(t->state);
  out << "\nDB";
  for (const DataBlock& db : s.dataBlockList.Blocks()) {
    out << ' ' << db.number << ':';
    for (int16_t w : db.words) out << w << ',';
  }
  out << "\naccu " << s.accu1 << ' ' << s.accu2 << " rlo " << int{s.rlo} << " fq " << int{s.firstQuery}
      << " sb " << int{s.scanBit} << " cc " << int{s.cc1} << int{s.cc0} << int{s.ov} << " db " << s.currentDb
      << " ind " << int{s.indirectPending} << ',' << int{s.indirectLow} << ',' << int{s.indirectHigh};
  out << "\nnest";
  for (const NestingEntry& e : s.nestingStack) out << ' ' << static_cast<int>(e.kind) << ',' << int{e.savedRlo};
  out << "\ncalls";
  for (const CallFrame& f : s.callStack) out << ' ' << f.blockType << int{f.blockNumber} << '@' << f.returnLine << ',' << f.savedDb;
  out << "\nblock " << (s.currentBlock ? s.currentBlock->Type() : '-')
      << (s.currentBlock ? s.currentBlock->Number() : 0) << " line " << s.currentLine << " resume "
      << s.resumeLine << " err " << int{s.errorCode} << " break " << s.currentBreak << " flags "
      << s.simulationRunning << s.loadRequired << s.errorStop << s.stepMode << s.stepHalt << s.runRequested;
  out << "\nhost " << m.host.stepOpened << ',' << m.host.stepClosed << ',' << m.host.stateChanges;
  for (const test::Box& box : m.host.boxes) out << "\n" << box.caption << " | " << box.text;
  return out.str();
}

class ProgramMaker {
 public:
  explicit ProgramMaker(uint32_t seed) : rng_(seed) {}

  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  std::string Bit() { return std::to_string(Below(20)) + "." + std::to_string(Below(8)); }

  // One statement: mostly straight ones, with every kind of line that ends a
  // run or fails now and then.
  std::string Statement() {
    const std::string n = std::to_string(Below(70));
    switch (Below(40)) {
      case 0: case 1: case 2: return Pick({"U", "UN", "O", "ON"}) + " " + Pick({"E", "A", "M"}) + " " + Bit();
      case 3: case 4: return Pick({"U", "O", "ON"}) + " M " + Bit();
      case 5: return Pick({"U(", "O(", ")", "O"});
      case 6: return Pick({"U(", "O(", ")", "O"});
      case 7: return Pick({"=", "=", "S", "R"}) + " " + Pick({"A", "M"}) + " " + Bit();
      case 8: return "L " + Pick({"EB", "AB", "MB", "EW", "MW", "DW"}) + " " + n;
      case 9: return "L " + Pick({"KF -", "KF ", "KH 7F", "KZ ", "KY 1,"}) + n;
      case 10: return "T " + Pick({"AB", "MB", "MW", "AW", "DW"}) + " " + n;
      case 11: return Pick({"+F", "-F", "!=F", "><F", ">F", ">=F", "<F", "<=F"});
      case 12: return Pick({"UW", "OW", "XOW", "KEW", "KZW", "TAK"});
      case 13: return Pick({"SLW ", "SRW ", "D ", "I "}) + std::to_string(Below(18));
      case 14: return Pick({"ADD KF -", "ADD BF ", "ADD KF "}) + n;
      case 15: return Pick({"NOP 0", "NOP 1", "BLD 130", "***", "NOP"});
      case 16: return Pick({"B MW ", "B DW "}) + std::to_string(Below(8));
      case 17: return Pick({"U E 200.0", "L MB 300", "T AW 127", "NOP 2", ") 1", "+F 1", "XX", "SLW 16",
                            "L DW 300", "U E 1.8", "U(", "U T 1", "= Z 1"});
      case 18: return Pick({"SPA = L1", "SPB = L2", "SPZ = L1", "SPN = L3", "BEB", "BEA", "SPB = L9"});
      case 19: return Pick({"A DB 2", "A DB 3", "SPB PB 2", "SPA PB 2", "ZV Z 1", "SE T 2", "R T 2"});
      case 20: return "L EB " + n + " ;@";
      default: return Pick({"U", "UN", "O", "ON"}) + " " + Pick({"E", "A", "M"}) + " " + Bit();
    }
  }

  // Small budgets end passes inside runs and on every kind of line.
  int64_t Budget() {
    static constexpr int64_t kBudgets[] = {3, 17, 40, 100, 5000};
    return kBudgets[Below(5)];
  }

  std::string Block(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
      if (Chance(8)) text += Pick({"L1: ", "L2: ", "L3: "});
      text += Statement();
      text += '\n';
    }
    text += "BE";
    return text;
  }

 private:
  std::string Pick(std::initializer_list<const char*> items) {
    return *(items.begin() + Below(static_cast<int>(items.size())));
  }
  std::mt19937 rng_;
};

void Prepare(test::Machine& m, const std::string& main, const std::string& sub, int64_t budget, bool fast,
             int longBlockLines) {
  m.Main(main);
  m.Add('P', 2, sub);
  m.mem.dataBlockList.Create(2, 40);
  m.mem.currentDb = 2;
  for (int i = 0; i < 40; ++i) m.mem.flagArea[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
  m.engine.statementBudget = budget;
  m.engine.straightRuns = fast;
  m.engine.longBlockLines = longBlockLines;
}

// Both builds of the run loop: the one for ordinary blocks and, with every
// block counted as long, the one for long blocks.
class StraightRunsBoth : public testing::TestWithParam<int> {};

TEST_P(StraightRunsBoth, LeaveTheStateThePlainPathLeaves) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    ProgramMaker make(seed);
    const std::string main = make.Block(3 + make.Below(60));
    const std::string sub = make.Block(1 + make.Below(20));
    const int64_t budget = make.Budget();
    test::Machine fast;
    test::Machine plain;
    Prepare(fast, main, sub, budget, true, GetParam());
    Prepare(plain, main, sub, budget, false, GetParam());
    for (int pass = 0; pass < 12; ++pass) {
      const uint8_t input = static_cast<uint8_t>(make.Below(256));
      fast.mem.inputImage[static_cast<size_t>(pass % 4)] = input;
      plain.mem.inputImage[static_cast<size_t>(pass % 4)] = input;
      fast.Cycle();
      plain.Cycle();
      ASSERT_EQ(State(fast), State(plain)) << "seed " << seed << " pass " << pass << "\n" << main;
      // The step window's buttons: a step, and now and then the run button.
      const bool run = make.Chance(30);
      for (test::Machine* m : {&fast, &plain}) {
        if (!m->mem.stepHalt) continue;
        m->mem.stepHalt = false;
        m->mem.runRequested = run;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, StraightRunsBoth, testing::Values(PassContext::kDefaultLongBlockLines, 0),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "LongBlocks" : "OrdinaryBlocks");
                         });

// A run's count stops at StraightCode::kMaxRun lines while the straight lines
// go on: the watchdog still ends the pass at the statement the plain path ends it.
TEST(StraightRuns, StopAtTheBudgetBeyondTheLongestCountedRun) {
  std::string text;
  for (int i = 0; i < 70'000; ++i) text += "I 1\n";
  text += "BE";
  for (const int64_t budget : {int64_t{66'000}, int64_t{StraightCode::kMaxRun} + 3}) {
    test::Machine fast;
    test::Machine plain;
    for (test::Machine* m : {&fast, &plain}) {
      m->Main(text);
      m->engine.statementBudget = budget;
      m->engine.straightRuns = m == &fast;
      m->Cycle();
    }
    ASSERT_EQ(fast.host.boxes.size(), 1u) << budget;
    EXPECT_EQ(State(fast), State(plain)) << budget;
  }
}

// A breakpoint set or cleared on a line in the middle of a run takes effect
// at once: the run now ends before it, and a cleared one no longer stops.
TEST(StraightRuns, FollowBreakpointChanges) {
  test::Machine m;
  m.Main("L KF 1\nL KF 2\nL KF 3\nL KF 4\nL KF 5\nBE");
  ASSERT_EQ(StraightLinesOf(*m.store.Find('O', 1))[0].run, 5);
  m.store.SetBreakpoint('O', 1, 4, true);
  EXPECT_EQ(StraightLinesOf(*m.store.Find('O', 1))[0].run, 3);
  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 1);
  EXPECT_EQ(m.mem.resumeLine, 4);
  EXPECT_EQ(m.mem.accu1, 3);
  m.store.SetBreakpoint('O', 1, 4, false);
  EXPECT_EQ(StraightLinesOf(*m.store.Find('O', 1))[0].run, 5);
  m.mem.stepHalt = false;
  m.mem.runRequested = true;
  m.Cycle();
  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 0);
  EXPECT_EQ(m.host.stepOpened, 1);
  EXPECT_EQ(m.mem.accu1, 5);
}


// The straight form each statement gets from the statement table, with its
// operand's offset from the input image (inputs 0, outputs 256, flags 512), and
// the lines whose operands keep them on the plain path.
TEST(StraightForms, FollowTheStatementTable) {
  using K = StraightKind;
  struct Row {
    const char* line;
    K kind;
    uint16_t operand = 0;
    uint8_t bit = 0, flags = 0, clearMask = 0;
  };
  const Row rows[] = {
      // Bit logic: queries, the masks of the outputs, brackets.
      {"U E 1.2", K::QueryAnd, 1, 2},
      {"UN A 0.0", K::QueryAnd, 256, 0, 1},
      {"ON M 3.7", K::QueryOr, 515, 7, 1},
      {"O", K::OrGroup},
      {"= A 0.5", K::Output, 256, 0x20, 0x20},
      {"S M 0.1", K::Output, 512, 0x02},
      {"R E 0.0", K::Output, 0, 0, 0, 0x01},
      {"U(", K::OpenAnd},
      {")", K::Close},
      {"U E 0.8", K::Plain},
      {"O T 1", K::Plain},
      {") 1", K::Plain},
      // Loads and transfers.
      {"L MW 10", K::Load, 522, 0, StraightCode::kWord},
      {"T AB 3", K::Transfer, 259},
      {"L KF -1", K::LoadConstant, 0xFFFF},
      {"L DW 4", K::LoadDataWord, 4},
      {"T DW 4", K::TransferDataWord, 4},
      {"T KF 1", K::Plain},
      // Word statements: the argument in flags, or a count as the operand.
      {"+F", K::AddF},
      {"><F", K::Compare, 0, 0, kBelow | kAbove},
      {">=F", K::Compare, 0, 0, kAbove | kEqual},
      {"OW", K::WordLogic, 0, 0, kCommonBits | kDifferingBits},
      {"XOW", K::WordLogic, 0, 0, kDifferingBits},
      {"SLW 15", K::SLW, 15},
      {"SLW 16", K::Plain},
      {"I 255", K::I, 255},
      {"ADD KF 300", K::ADD, 300},
      {"TAK", K::TAK},
      {"TAK 1", K::Plain},
      {"B MW 2", K::Plain},
      // The statements that only check their operand.
      {"NOP", K::Nothing},
      {"NOP 1", K::Nothing},
      {"NOP 2", K::Plain},
      {"BLD 131", K::Nothing},
      {"BLD 132", K::Plain},
      {"***", K::Nothing},
      // Statements the plain path always runs.
      {"SE T 1", K::Plain},
      {"SPA FB 2", K::Plain},
  };
  for (const Row& row : rows) {
    test::Machine m;
    m.Main(std::string(row.line) + "\nBE");
    const StraightCode& s = StraightLinesOf(*m.store.Find('O', 1))[0];
    EXPECT_EQ(s.kind, row.kind) << row.line;
    if (row.kind == K::Plain) continue;
    EXPECT_EQ(s.operand, row.operand) << row.line;
    EXPECT_EQ(s.bit, row.bit) << row.line;
    EXPECT_EQ(s.flags, row.flags) << row.line;
    EXPECT_EQ(s.clearMask, row.clearMask) << row.line;
  }
}

}  // namespace
}  // namespace orvex
