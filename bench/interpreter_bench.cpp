// Statements per second of the interpreter on a generated program of bit logic and
// word operations, scan after scan through RunPass, against the same statements
// compiled as plain C++ (bench/interpreter_bench_program.inc, written by
// bench/gen_interpreter_bench.py). Prints both rates and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/interpreter_bench_fixture.h"
#include "bench/interpreter_bench_program.inc"
#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "platform/host.h"
#include "engine/interpreter.h"

namespace orvex::bench {
namespace {

struct Interpreted {
  PlcMemory mem;
  BlockStore store;
  Host host;
  PassContext engine{mem, &store};

  Interpreted() {
    PrepareMemory(mem);
    ParseOptions options;
    const BlockRecord& main =
        store.Register(std::make_unique<BlockRecord>('O', 1, ParseBlockText(kBenchProgram, options)));
    mem.currentBlock = &main;
    mem.simulationRunning = true;
  }
  void Scan(uint32_t n) {
    NextInputs(mem, n);
    RunPass(engine, host);
  }
};

struct Compiled {
  PlcMemory mem;
  Compiled() { PrepareMemory(mem); }
  void Scan(uint32_t n) {
    NextInputs(mem, n);
    ReferenceScan(mem);
  }
};

// Both run the same scans from the same start and must agree on every operand
// and register; otherwise the comparison would be meaningless.
bool SameEffects() {
  auto a = std::make_unique<Interpreted>();
  auto b = std::make_unique<Compiled>();
  if (a->store.Find('O', 1)->LineCount() != kBenchLines) {
    std::fprintf(stderr, "the program has %d lines, expected %d\n", a->store.Find('O', 1)->LineCount(),
                 kBenchLines);
    return false;
  }
  for (uint32_t n = 0; n < 100; ++n) {
    a->Scan(n);
    b->Scan(n);
    const std::string d = FirstDifference(a->mem, b->mem);
    if (!d.empty()) {
      std::fprintf(stderr, "interpreter and compiled C++ differ after scan %u: %s\n", n, d.c_str());
      return false;
    }
  }
  return true;
}

template <typename Machine>
void RunScans(benchmark::State& state) {
  auto machine = std::make_unique<Machine>();
  uint32_t n = 0;
  for (auto _ : state) {
    machine->Scan(n++);
    benchmark::ClobberMemory();
  }
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBenchLines, benchmark::Counter::kIsRate);
}

void BM_Interpreter(benchmark::State& state) { RunScans<Interpreted>(state); }
void BM_CompiledReference(benchmark::State& state) { RunScans<Compiled>(state); }

BENCHMARK(BM_Interpreter);
BENCHMARK(BM_CompiledReference);

// Keeps the statement rate of each benchmark for the summary line.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const auto it = r.counters.find("statements/s");
      if (it != r.counters.end() && r.run_type == Run::RT_Iteration) rates[r.run_name.function_name] = it->second;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace
}  // namespace orvex::bench

int main(int argc, char** argv) {
  using namespace orvex::bench;
  if (!SameEffects()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto interpreted = reporter.rates.find("BM_Interpreter");
  const auto compiled = reporter.rates.find("BM_CompiledReference");
  if (interpreted != reporter.rates.end() && compiled != reporter.rates.end()) {
    std::printf("program: %d statements\n", kBenchLines);
    std::printf("interpreter:  %.1f million statements/s\n", interpreted->second / 1e6);
    std::printf("compiled C++: %.1f million statements/s\n", compiled->second / 1e6);
    std::printf("the interpreter is %.1f times slower\n", compiled->second / interpreted->second);
  }
  return 0;
}
