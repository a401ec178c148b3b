// The controller link against the virtual controller orvex-plc as a process.
//
// With line timing, the controller takes 11 bits at 9600 baud for every byte
// it sends or receives, as the real line does; "line_ratio" is the time taken
// over the time the bytes of the exchange need on that line (1.00 = none lost
// to turnarounds and the program). With --fast, "items_per_second" is blocks
// sent each second. Online status reads 50 operands of every kind; its
// "items_per_second" is refreshes each second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/as511_link.h"
#include "platform/file_service.h"
#include "tests/link/plc_process.h"

namespace {

using namespace orvex;

constexpr double kSecondsPerByte = 11.0 / 9600;

// A block of 1,000 statements of the usual kinds, as its block file.
std::string ThousandStatements() {
  static const char* kLines[] = {"U E 0.0", "UN M 10.7", "O A 1.0", "= A 4.0", "L KF +100", "T MW 10",
                                 "L T 3",   "SE T 4",    "ZV Z 5",  "L DW 2",  "SPB = X", "X: L KH 00FF",
                                 "U(",      "ON E 1.2",  ")",       "S M 5.5", "R M 5.6", "L EW 4",
                                 "+F",      "T AW 6"};
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    std::string line = kLines[i % 20];
    if (line == "SPB = X" || line.starts_with("X:")) {
      const std::string label = "L" + std::to_string(i / 20);
      line = line == "SPB = X" ? "SPB = " + label : label + ": L KH 00FF";
    }
    text += line + "\r\n";
  }
  return text + "BE\r\n";
}

struct Controller {
  explicit Controller(std::vector<std::string> options) : plc(std::move(options)) {
    ports.devices[0] = plc.Device();
    file = (std::filesystem::temp_directory_path() / ("orvex-bench-" + std::to_string(getpid()) + ".P01")).string();
    FileService::Current().Write(file, ThousandStatements());
  }
  ~Controller() { std::filesystem::remove(file); }
  test::PlcProcess plc;
  LinkPorts ports;
  std::string file;
};

void SendBlock(benchmark::State& state, std::vector<std::string> options) {
  Controller controller(std::move(options));
  As511Link link(controller.ports);
  std::string text;
  if (!link.ReadDirectory(1, text, 255)) state.SkipWithError(LinkErrorText(link.LastError()).c_str());
  uint64_t bytes = 0;
  double seconds = 0;
  int sent = 0;
  for (auto _ : state) {
    // The old copies fill the program memory until it is compressed.
    if (++sent % 10 == 0) {
      state.PauseTiming();
      link.Compress(1);
      state.ResumeTiming();
    }
    const uint64_t before = link.LineBytes();
    const auto start = LinkClock::now();
    if (!link.SendBlock(1, controller.file, "P01")) {
      state.SkipWithError(LinkErrorText(link.LastError()).c_str());
      break;
    }
    seconds += std::chrono::duration<double>(LinkClock::now() - start).count();
    bytes += link.LineBytes() - before;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["line_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["line_ratio"] = seconds / (static_cast<double>(bytes) * kSecondsPerByte);
}

void BM_SendBlockWithLineTiming(benchmark::State& state) { SendBlock(state, {}); }
BENCHMARK(BM_SendBlockWithLineTiming)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SendBlockFast(benchmark::State& state) { SendBlock(state, {"--fast"}); }
BENCHMARK(BM_SendBlockFast)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// 50 operands as a program's status window shows them: the bits of two input
// and two output bytes, a flag byte's bits and flag words beside it, the first
// timers and counters.
const std::vector<std::string> kProgramOperands = [] {
  std::vector<std::string> names;
  for (const char* kind : {"E  00", "A  00"})
    for (int byte : {0, 1})
      for (int bit = 0; bit < 8; ++bit) names.push_back(kind + std::to_string(byte + (kind[0] == 'A' ? 4 : 0)) + "." + std::to_string(bit));
  for (int bit = 0; bit < 8; ++bit) names.push_back("M  010." + std::to_string(bit));
  for (const char* n : {"MW 012", "MW 014", "MW 016", "MW 018", "T  000", "T  001", "T  002", "T  003",
                        "Z  000", "Z  001"})
    names.push_back(n);
  return names;
}();

// 50 operands of every kind, spread over every area of the controller's memory.
const std::vector<std::string> kSpreadOperands = {
    "E  000.0", "E  000.1", "E  001.0", "E  002.7", "E  003.3", "A  004.0", "A  004.1", "A  005.0",
    "A  006.2", "A  007.7", "MB 000",   "MB 010",   "MB 020",   "MW 030",   "MW 040",   "MB 100",
    "MW 120",   "MB 200",   "MW 220",   "MB 250",   "EB 001",   "EW 004",   "AB 005",   "AW 006",
    "M  001.0", "M  050.1", "M  100.2", "M  150.3", "M  200.4", "M  255.7", "T  000",   "T  001",
    "T  002",   "T  010",   "T  020",   "T  050",   "T  127",   "Z  000",   "Z  001",   "Z  010",
    "Z  064",   "Z  127",   "DW 000.002", "DW 001.002", "DW 002.002", "DW 005.002", "DW 010.002",
    "DW 015.002", "DW 018.002", "DW 019.002"};

void Status50(benchmark::State& state, const std::vector<std::string>& names) {
  Controller controller({});
  As511Link link(controller.ports);
  const std::string db = controller.file.substr(0, controller.file.size() - 3) + "D02";
  std::string words;
  for (int i = 0; i < 20; ++i) words += "KH = 0000\r\n";
  FileService::Current().Write(db, words);
  if (!link.SendBlock(1, db, "D02")) state.SkipWithError(LinkErrorText(link.LastError()).c_str());
  std::filesystem::remove(db);
  StatusRequestTable table;
  for (size_t i = 0; i < names.size() && i < table.size(); ++i) table[i].name = names[i];
  if (!link.StatusStart(table, 1)) state.SkipWithError(LinkErrorText(link.LastError()).c_str());
  for (auto _ : state) {
    if (!link.StatusRead(table)) {
      state.SkipWithError(LinkErrorText(link.LastError()).c_str());
      break;
    }
  }
  link.StatusStop(table);
  state.SetItemsProcessed(state.iterations());
  state.counters["line_bytes"] = static_cast<double>(link.LineBytes()) / static_cast<double>(state.iterations());
}
void BM_Status50ProgramOperands(benchmark::State& state) { Status50(state, kProgramOperands); }
void BM_Status50SpreadOperands(benchmark::State& state) { Status50(state, kSpreadOperands); }
BENCHMARK(BM_Status50ProgramOperands)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Status50SpreadOperands)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
