// Statements per second of the interpreter on generated programs, scan after scan
// through the scan cycle, against the same statements compiled as plain C++
// (interpreter_bench_program.inc, which bench/gen_interpreter_bench.py writes into the build tree):
// the 1,206-statement mix, the same kinds of statements to 10,000, and one
// program per family. Each program has two compiled forms: "compiled" as the
// compiler likes it (it drops overwritten loads and calls out of line for data
// words, so its ratio says little), and "fair", registers in locals and a
// barrier after every statement, so every statement's work is done: the limit
// an interpreter can be measured against. Each program is first checked to
// leave the state both compiled forms leave; the summary gives, per program,
// the medians of the repetitions (5 unless --benchmark_repetitions says
// otherwise) and the ratios to the interpreter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/interpreted_program.h"
#include "bench/interpreter_bench_program.inc"

namespace orvex::bench {
namespace {

template <bool Fair>
struct Compiled {
  PlcMemory mem;
  void (*reference)(PlcMemory&);
  explicit Compiled(const BenchProgram& program) : reference(Fair ? program.fair : program.reference) {
    PrepareMemory(mem);
  }
  void Scan(uint32_t n) {
    NextInputs(mem, n);
    reference(mem);
  }
};

template <typename Machine>
bool SameEffects(const BenchProgram& program, const Interpreted& a, Machine& b, const char* form, uint32_t n) {
  const std::string d = FirstDifference(a.mem, b.mem);
  if (d.empty() && a.host.boxes == 0) return true;
  std::fprintf(stderr, "%s: interpreter and %s C++ differ after scan %u: %s%s\n", program.name, form, n, d.c_str(),
               a.host.boxes ? " (a statement failed)" : "");
  return false;
}

// Both run the same scans from the same start and must agree on every operand
// and register; otherwise the comparison would be meaningless.
bool SameEffects(const BenchProgram& program) {
  auto a = std::make_unique<Interpreted>(program);
  auto b = std::make_unique<Compiled<false>>(program);
  auto c = std::make_unique<Compiled<true>>(program);
  for (size_t i = 0; i < program.blockCount; ++i) {
    const BenchBlock& block = program.blocks[i];
    const int lines = a->store.Find(block.type, block.number)->LineCount();
    if (lines != block.lines) {
      std::fprintf(stderr, "%s: block %c%d has %d lines, expected %d\n", program.name, block.type, block.number,
                   lines, block.lines);
      return false;
    }
  }
  for (uint32_t n = 0; n < 100; ++n) {
    a->Scan(n);
    b->Scan(n);
    c->Scan(n);
    if (!SameEffects(program, *a, *b, "compiled", n) || !SameEffects(program, *a, *c, "fair", n)) return false;
  }
  return true;
}

template <typename Machine>
void RunScans(benchmark::State& state, const BenchProgram* program) {
  auto machine = std::make_unique<Machine>(*program);
  uint32_t n = 0;
  for (auto _ : state) {
    machine->Scan(n++);
    benchmark::ClobberMemory();
  }
  state.counters["statements/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * program->statementsPerScan, benchmark::Counter::kIsRate);
}

// Keeps the median statement rate of each benchmark for the summary.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const auto it = r.counters.find("statements/s");
      if (it == r.counters.end()) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // A single run (--benchmark_repetitions=1) has no aggregates.
      if (median || (r.run_type == Run::RT_Iteration && !rates.count(r.run_name.function_name)))
        rates[r.run_name.function_name] = it->second;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace
}  // namespace orvex::bench

int main(int argc, char** argv) {
  using namespace orvex::bench;
  for (const BenchProgram& program : kBenchPrograms)
    if (!SameEffects(program)) return 1;

  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false;
  for (int i = 1; i < argc; ++i) repetitions |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
  static char kRepetitions[] = "--benchmark_repetitions=5";
  static char kAggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  if (!repetitions) {
    args.push_back(kRepetitions);
    args.push_back(kAggregatesOnly);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  // Interpreted and compiled side by side, program by program.
  for (const BenchProgram& program : kBenchPrograms) {
    benchmark::RegisterBenchmark((std::string("interpreter/") + program.name).c_str(), RunScans<Interpreted>,
                                 &program);
    benchmark::RegisterBenchmark((std::string("compiled/") + program.name).c_str(), RunScans<Compiled<false>>,
                                 &program);
    benchmark::RegisterBenchmark((std::string("fair/") + program.name).c_str(), RunScans<Compiled<true>>, &program);
  }
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-20s %10s %14s %14s %8s %14s %8s\n", "program", "statements", "interpreter", "compiled C++",
              "ratio", "fair C++", "fair");
  std::printf("%-20s %10s %14s %14s %8s %14s %8s\n", "", "per scan", "M/s", "M/s", "", "M/s", "ratio");
  for (const BenchProgram& program : kBenchPrograms) {
    const auto interpreted = reporter.rates.find(std::string("interpreter/") + program.name);
    const auto compiled = reporter.rates.find(std::string("compiled/") + program.name);
    const auto fair = reporter.rates.find(std::string("fair/") + program.name);
    if (interpreted == reporter.rates.end() || compiled == reporter.rates.end() || fair == reporter.rates.end())
      continue;
    std::printf("%-20s %10d %14.1f %14.1f %8.1f %14.1f %8.1f\n", program.name, program.statementsPerScan,
                interpreted->second / 1e6, compiled->second / 1e6, compiled->second / interpreted->second,
                fair->second / 1e6, fair->second / interpreted->second);
  }
  return 0;
}
