// Statement formatting as a block parse with automatic syntax does it: once per
// non-empty line. Typical lines match at once or after a few re-spacing trials;
// the worst case is a 40-character statement that no trial matches, which runs
// every pair of insertion positions from both start positions (about 1,300
// trials).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/statement_formatter.h"

namespace {

const std::vector<std::string> kTypicalLines = {
    "M001: U E 0.0 ;start",
    "UN M 10.7",
    "O(",
    "UE0.1",
    "ONM10.2",
    ")",
    "= A 4.0",
    "=A4.1",
    "L KF +100",
    "LKF+100",
    "T MW 10",
    "SPBFB2",
    "SPA=M001",
    "      :\tU\tE\t0.0\t;RENDERED",
    "SLW  3",
    "BE",
};

// 40 characters that no trial matches: one long token, digits, a run of a
// mnemonic's letter, and tokens kept apart by doubled blanks.
const std::vector<std::string> kWorstCaseLines = {
    "XQXQXQXQXQXQXQXQXQXQXQXQXQXQXQXQXQXQXQXQ",
    "1234567890123456789012345678901234567890",
    "UUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUU",
    "XQX  QXQX  QXQX  QXQX  QXQX  QXQX  QXQXQ",
};

void FormatLines(benchmark::State& state, const std::vector<std::string>& lines) {
  for (auto _ : state)
    for (const std::string& line : lines) benchmark::DoNotOptimize(orvex::StatementFormatter(line));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void BM_FormatTypicalBlock(benchmark::State& state) { FormatLines(state, kTypicalLines); }
BENCHMARK(BM_FormatTypicalBlock);

// One worst-case line per iteration, so the time shown is the time of one line.
void BM_FormatWorstCaseLine(benchmark::State& state) {
  FormatLines(state, {kWorstCaseLines[static_cast<size_t>(state.range(0))]});
}
BENCHMARK(BM_FormatWorstCaseLine)->ArgName("line")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The whole editor parse of the typical block, with and without formatting.
void BM_ParseTypicalBlock(benchmark::State& state) {
  std::string text;
  for (const std::string& line : kTypicalLines) text += line + "\r\n";
  const bool autoSyntax = state.range(0) != 0;
  for (auto _ : state) {
    orvex::ParseOptions options{.autoSyntax = autoSyntax};
    benchmark::DoNotOptimize(orvex::ParseBlockText(text, options));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTypicalLines.size()));
}
BENCHMARK(BM_ParseTypicalBlock)->ArgName("autoSyntax")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
