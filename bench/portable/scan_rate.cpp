// Statements per second of the interpreter on the generated programs of
// bench/interpreter_bench_program.inc, scan after scan (without time), with
// nothing but the core and the standard library: the figure of a build that
// has no Google Benchmark (WebAssembly under Node) beside the native one.
//
//   scan_rate [SECONDS]     each program for SECONDS (1) in each of 5 rounds
//
// Prints one line per program with the median rate of the rounds; exits 1 when
// a statement of a program fails, which would make its figure meaningless.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/interpreted_program.h"
#include "bench/interpreter_bench_program.inc"

namespace orvex::bench {
namespace {

// Statements per second of one round of at least `seconds`.
double Round(Interpreted& machine, const BenchProgram& program, double seconds, uint32_t& scan) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  long scans = 0;
  double elapsed = 0;
  do {
    for (int i = 0; i < 100; ++i, ++scans) machine.Scan(scan++);
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return static_cast<double>(scans) * program.statementsPerScan / elapsed;
}

}  // namespace
}  // namespace orvex::bench

int main(int argc, char** argv) {
  using namespace orvex::bench;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  constexpr int kRounds = 5;
  std::printf("%-20s %10s %14s\n", "program", "statements", "interpreter");
  std::printf("%-20s %10s %14s\n", "", "per scan", "M/s");
  for (const BenchProgram& program : kBenchPrograms) {
    auto machine = std::make_unique<Interpreted>(program);
    uint32_t scan = 0;
    std::vector<double> rates;
    for (int r = 0; r < kRounds; ++r) rates.push_back(Round(*machine, program, seconds, scan));
    if (machine->host.boxes) {
      std::fprintf(stderr, "%s: a statement failed\n", program.name);
      return 1;
    }
    std::sort(rates.begin(), rates.end());
    std::printf("%-20s %10d %14.1f\n", program.name, program.statementsPerScan, rates[kRounds / 2] / 1e6);
    std::fflush(stdout);
  }
  return 0;
}
