// How long a runaway pass takes to be stopped by the statement budget: an endless
// backward jump, and an endless loop around a block call. The statements/s rate
// is what the default budget is chosen from (it should end a runaway pass within
// about half a second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "platform/host.h"
#include "engine/interpreter.h"
#include "engine/scan_cycle.h"
#include "memory/plc_memory.h"

namespace {

using namespace orvex;

struct Runaway {
  explicit Runaway(const std::string& main, const std::string& pb2 = {}) {
    Add('O', 1, main);
    if (!pb2.empty()) Add('P', 2, pb2);
    mem.ResetAll();
  }
  void Add(char type, int number, const std::string& text) {
    ParseOptions options;
    store.Register(std::make_unique<BlockRecord>(type, static_cast<int16_t>(number),
                                                 ParseBlockText(text, options)));
  }
  // One pass from OB 1's first line until the budget stops it; answers the
  // statements it executed.
  int64_t Pass() {
    mem.errorStop = false;
    scan.Run(host, ScanCycle::TimeBase::Hold);
    return engine.statementBudget + 1;
  }

  PlcMemory mem;
  BlockStore store;
  Host host;
  PassContext engine{mem, &store};
  ScanCycle scan{engine, ScanCycle::Start::Restart};
};

void Report(benchmark::State& state, int64_t statements) {
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

void BM_EndlessBackwardJump(benchmark::State& state) {
  Runaway r("M1: NOP 0\nNOP 0\nNOP 0\nSPA = M1");
  r.engine.statementBudget = state.range(0);
  int64_t statements = 0;
  for (auto _ : state) statements += r.Pass();
  Report(state, statements);
}

void BM_EndlessCallLoop(benchmark::State& state) {
  Runaway r("M1: SPA PB 2\nSPA = M1", "NOP 0\nNOP 0\nBE");
  r.engine.statementBudget = state.range(0);
  int64_t statements = 0;
  for (auto _ : state) statements += r.Pass();
  Report(state, statements);
}

// Data-word statements find their block by its number: with 254 data blocks
// the loop runs as fast as with one.
void BM_RunawayOverDataBlocks(benchmark::State& state) {
  Runaway r("M1: A DB 254\nL DW 0\nT DR 1\nSPA = M1");
  for (int n = 1; n <= 254; ++n) r.mem.dataBlockList.Create(n, 4);
  r.engine.statementBudget = state.range(0);
  int64_t statements = 0;
  for (auto _ : state) statements += r.Pass();
  Report(state, statements);
}

// Both statements fail; the host answers their boxes at once, and the budget
// still ends the pass.
void BM_AllFailingLoop(benchmark::State& state) {
  Runaway r("M1: NOP 0 X\nSPA = M1 X");
  r.engine.statementBudget = state.range(0);
  int64_t statements = 0;
  for (auto _ : state) statements += r.Pass();
  Report(state, statements);
}

// Decoding a block of 40,000 jump lines at switch-on: the labels are found
// through a table built once for the block.
void BM_DecodeManyJumps(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 20'000; ++i) {
    std::string label("M");
    label += std::to_string(i % 9999);
    if (i < 9999) text.append(label).append(": ");
    text.append("SPA = ").append(label).append("\nSPB = M1\n");
  }
  for (auto _ : state) {
    BlockStore store;
    ParseOptions options;
    store.Register(std::make_unique<BlockRecord>('O', 1, ParseBlockText(text, options)));
    benchmark::DoNotOptimize(store.Find('O', 1));
  }
}

}  // namespace

BENCHMARK(BM_RunawayOverDataBlocks)
    ->Arg(PassContext::kDefaultStatementBudget)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFailingLoop)
    ->Arg(PassContext::kDefaultStatementBudget)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeManyJumps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndlessBackwardJump)
    ->Arg(1'000'000)
    ->Arg(PassContext::kDefaultStatementBudget)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndlessCallLoop)
    ->Arg(1'000'000)
    ->Arg(PassContext::kDefaultStatementBudget)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
