// Random programs in the simulation for a few hundred ticks: the input's text
// holds the blocks (a line "#P02" starts PB 2, and so on; OB 1 before any such
// line), its last bytes the user's actions: ticks, input switches, forcing,
// RUN/STOP, Off and On.
#include <unistd.h>

#include <filesystem>

#include "simulation/simulation.h"
#include "fuzz/fuzz_support.h"
#include "status/status_operand.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace orvex;
namespace fs = std::filesystem;

namespace {

// An empty program folder: every block comes from the "editors".
const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("orvex-fuzz-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return folder;
}

std::vector<EditorText> Blocks(std::string_view text) {
  std::vector<EditorText> blocks{{"FUZZ.O01", ""}};
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (line.size() >= 4 && line[0] == '#' && blocks.size() < 8)
      blocks.push_back({"FUZZ." + std::string(line.substr(1, 3)), ""});
    else
      blocks.back().text += std::string(line) + "\r\n";
    start = end + 1;
  }
  return blocks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int actions = input.ConsumeIntegralInRange(0, 48);
  std::vector<std::array<int, 4>> script;
  for (int i = 0; i < actions; ++i)
    script.push_back({input.ConsumeIntegralInRange(0, 7), input.ConsumeIntegral<uint8_t>(),
                      input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<int16_t>()});
  const std::string text = input.ConsumeRemainingBytesAsString();

  fuzz::RecordingHost host;
  host.editors = Blocks(text);
  Simulation sim(host);
  sim.SetStatementBudget(20'000);
  sim.Parsing().autoSyntax = size % 2 == 1;
  sim.ChooseProgram({Folder(), "FUZZ"});
  sim.On();
  int ticks = 0;
  auto tick = [&](int n) {
    for (int i = 0; i < n && ticks < 400; ++i, ++ticks) {
      sim.TimeBaseTick();
      sim.EngineTick();
    }
  };
  tick(3);
  for (const auto& [what, a, b, value] : script) {
    switch (what) {
      case 0:
      case 1:
        tick(1 + a % 32);
        break;
      case 2:
        sim.SetInputChannel(a % 40, b % 9, value & 1);
        break;
      case 3: {
        const OperandRef ref =
            ClampOperand({static_cast<OperandKind>(a % kOperandKindCount), b, value & 0xFF});
        (void)sim.Force(ref, ForceValue{value, b % 4, (a & 0x80) != 0});
        break;
      }
      case 4:
        sim.RunStopToStop();
        break;
      case 5:
        sim.RunStopToRun();
        break;
      case 6:
        sim.Off();
        break;
      case 7:
        sim.On();
        break;
    }
    tick(1);
  }
  sim.Off();
  return 0;
}
