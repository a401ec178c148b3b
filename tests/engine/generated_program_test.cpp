// The benchmark's generated program (1206 statements of bit logic and word
// operations) against the same statements compiled as C++: scan after scan, the
// interpreter must leave every operand and register as the compiled code does.
//
// The compiled reference is written from the interpreter's own rules (it works
// out the condition codes by the same formulas), so this checks the decoded fast
// path against a plain statement-by-statement reading of the same rules, not the
// rules themselves: those are checked by the tables of bit_logic_test.cpp,
// word_ops_test.cpp, timer_test.cpp and flow_test.cpp.
#include <gtest/gtest.h>

#include <memory>

#include "bench/interpreter_bench_fixture.h"
#include "bench/interpreter_bench_program.inc"
#include "blocks/block_file.h"
#include "support/program.h"

namespace orvex {
namespace {

TEST(GeneratedProgram, InterpreterMatchesTheCompiledStatements) {
  test::Machine m;
  ParseOptions options;
  m.store.Register(std::make_unique<BlockRecord>('O', 1, ParseBlockText(bench::kBenchProgram, options)));
  ASSERT_EQ(m.store.Find('O', 1)->LineCount(), bench::kBenchLines);
  bench::PrepareMemory(m.mem);
  auto compiled = std::make_unique<PlcMemory>();
  bench::PrepareMemory(*compiled);
  for (uint32_t scan = 0; scan < 50; ++scan) {
    bench::NextInputs(m.mem, scan);
    bench::NextInputs(*compiled, scan);
    m.Cycle();
    bench::ReferenceScan(*compiled);
    ASSERT_EQ(bench::FirstDifference(m.mem, *compiled), "") << "after scan " << scan;
  }
  EXPECT_TRUE(m.host.boxes.empty());
}

}  // namespace
}  // namespace orvex
