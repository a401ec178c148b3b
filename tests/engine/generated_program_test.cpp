// The benchmark's generated programs (the statement mix, the same mix to 10,000
// statements, and one program per family) against the same statements compiled
// as C++, in both compiled forms (registers in memory, and registers in locals
// with a barrier after each statement): scan after scan, the interpreter must
// leave every operand and register as the compiled code does, on the fast path
// and on the plain path alike.
//
// The compiled references are written from the interpreter's own rules (they
// work out the condition codes by the same formulas), so this checks the decoded
// fast paths against a plain statement-by-statement reading of the same rules,
// not the rules themselves: those are checked by the tables of bit_logic_test.cpp,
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
  for (const bench::BenchProgram& program : bench::kBenchPrograms) {
    for (const bool fast : {true, false}) {
      SCOPED_TRACE(std::string(program.name) + (fast ? ", fast path" : ", plain path"));
      test::Machine m;
      m.engine.straightRuns = fast;
      for (size_t i = 0; i < program.blockCount; ++i) {
        const bench::BenchBlock& b = program.blocks[i];
        m.Add(b.type, b.number, b.text);
        ASSERT_EQ(m.store.Find(b.type, b.number)->LineCount(), b.lines);
      }
      bench::PrepareMemory(m.mem);
      auto compiled = std::make_unique<PlcMemory>();
      auto fair = std::make_unique<PlcMemory>();
      bench::PrepareMemory(*compiled);
      bench::PrepareMemory(*fair);
      for (uint32_t scan = 0; scan < 30; ++scan) {
        bench::NextInputs(m.mem, scan);
        bench::NextInputs(*compiled, scan);
        bench::NextInputs(*fair, scan);
        m.Cycle();
        program.reference(*compiled);
        program.fair(*fair);
        ASSERT_EQ(bench::FirstDifference(m.mem, *compiled), "") << "after scan " << scan;
        ASSERT_EQ(bench::FirstDifference(m.mem, *fair), "") << "registers in locals, after scan " << scan;
      }
      EXPECT_TRUE(m.host.boxes.empty()) << test::ErrorSummary(m.host);
    }
  }
}

}  // namespace
}  // namespace orvex
