// orvex-run: runs a program on the simulated controller without windows, driven by
// a script of commands, so that a teacher can check a student's program.
//
//   orvex-run [--ini FILE] PROGRAM [SCRIPT]
//
// PROGRAM is the main block file (examples/motor/MOTOR.O01); commands come from
// SCRIPT or standard input, one per line. Exit status 0 when every expectation
// held, 1 when one failed, 2 for a usage error or an unknown command.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/block_file.h"
#include "platform/host.h"
#include "engine/simulation.h"
#include "platform/file_service.h"
#include "platform/profile_file.h"
#include "shell/settings.h"
#include "status/operand.h"
#include "status/trace.h"
#include "status/trace_export.h"

namespace orvex {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A file that opens for reading and is not a folder: a folder opens on Linux,
// and reading it would look like an empty file.
bool ReadableFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

void PrintUsage() {
  std::fprintf(stderr, "usage: orvex-run [--ini FILE] PROGRAM [SCRIPT]\n");
}

// A host without windows: message boxes are printed and answered from the
// script, and a box lets one tick pass before it is answered, as a person would.
class ScriptHost : public Host {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override {
    std::printf("message: %.*s\n", static_cast<int>(caption.size()), caption.data());
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(start, end - start);
      std::printf("  %.*s\n", static_cast<int>(line.size()), line.data());
      start = end + 2;
    }
    std::fflush(stdout);
    if (sim && boxDepth_ == 0) {
      ++boxDepth_;
      sim->TimeBaseTick();
      sim->EngineTick();
      --boxDepth_;
    }
    if (!answers.empty()) {
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return mb::DefaultAnswer(style);
  }

  bool ChooseProgramFile(std::string& path) override {
    path = programPath;
    return true;
  }

  Simulation* sim = nullptr;
  std::string programPath;
  std::deque<int> answers;

 private:
  int boxDepth_ = 0;
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::optional<long> ParseInt(const std::string& text) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<double> ParseSeconds(const std::string& text) {
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(v) || v < 0 || v > 1e7) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// The module a dialog stores for a kind and parameter it can be given: digital
// modules with an LED colour 1..5, analog inputs with 1, 2 or 4 channels (a PT 100
// input keeps at most 2), analog outputs always with 2, whatever count is chosen.
// nullopt for anything the dialogs do not offer, or an analog module above slot 7.
std::optional<SlotEntry> DialogModule(long slot, long kind, long param) {
  if (slot < 0 || slot >= SlotTable::kSlots) return std::nullopt;
  const auto entry = [&](long p) {
    return SlotEntry{static_cast<int16_t>(kind), static_cast<int16_t>(p)};
  };
  const bool channels = param == 1 || param == 2 || param == 4;
  switch (kind) {
    case kModuleNone:
      return entry(0);
    case kDigitalInTrainer:
    case kDigitalIn8:
    case kDigitalIn4:
    case kDigitalOutTrainer:
    case kDigitalOut8:
    case kDigitalOut4:
      if (param >= 1 && param <= 5) return entry(param);
      return std::nullopt;
    case kAnalogIn50mV:
    case kAnalogIn1V:
    case kAnalogIn10V:
    case kAnalogIn20mA:
    case kAnalogIn4To20mA:
      if (slot < SlotTable::kAnalogSlots && channels) return entry(param);
      return std::nullopt;
    case kAnalogInPt100:
      if (slot < SlotTable::kAnalogSlots && channels) return entry(param == 4 ? 2 : param);
      return std::nullopt;
    case kAnalogOut10V:
    case kAnalogOut20mA:
    case kAnalogOut1To5V:
    case kAnalogOut4To20mA:
      if (slot < SlotTable::kAnalogSlots && channels) return entry(2);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

class Runner {
 public:
  Runner(const std::string& program, const Settings& settings) : sim_(host_) {
    host_.sim = &sim_;
    host_.programPath = program;
    sim_.Parsing().autoSyntax = settings.autoSyntax;
    sim_.SetAutoMinimize(settings.autoMinimize);
    sim_.SetTickObserver([this](const PlcMemory& mem) { trace_.Sample(mem); });
  }

  // Runs the script; answers the exit status.
  int Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> words = Words(line);
      if (words.empty() || words[0][0] == '#') continue;
      if (!Command(words, number)) return kExitUsage;
    }
    // Standard input reads through C stdio, which keeps its read errors to itself.
    if (script.bad() || (&script == &std::cin && std::ferror(stdin))) {
      std::fprintf(stderr, "orvex-run: cannot read the script after line %d\n", number);
      return kExitUsage;
    }
    return failed_ ? kExitFailed : 0;
  }

 private:
  bool Usage(int line, const std::string& what) {
    std::fprintf(stderr, "orvex-run: line %d: %s\n", line, what.c_str());
    return false;
  }

  void Tick() {
    sim_.TimeBaseTick();
    sim_.EngineTick();
  }

  std::optional<OperandRef> Operand(const std::vector<std::string>& w, size_t at, int line) {
    if (w.size() < at + 2) {
      Usage(line, "missing operand");
      return std::nullopt;
    }
    const std::optional<OperandRef> ref = ParseOperandText(w[at] + " " + w[at + 1]);
    if (!ref) Usage(line, "not an operand: " + w[at] + " " + w[at + 1]);
    return ref;
  }

  std::string Shown(const OperandRef& ref) {
    const OperandValue v = ReadOperand(sim_.Memory(), ref);
    if (!v.valid) return "invalid";
    return CellText(ref, v, DisplayFormat::Decimal);
  }

  using WordList = std::vector<std::string>;

  // One script command: its name, its written form for the usage message, how
  // many words its line has (the name included) and what it does.
  struct CommandSpec {
    const char* name;
    const char* form;
    size_t minWords, maxWords;
    bool (Runner::*handler)(const WordList& w, int line);
  };

  bool Command(const WordList& w, int line) {
    static constexpr CommandSpec kCommands[] = {
        {"on", "on", 1, 1, &Runner::On},
        {"off", "off", 1, 1, &Runner::Off},
        {"stop", "stop", 1, 1, &Runner::RunStop},
        {"run", "run", 1, 1, &Runner::RunStop},
        {"tick", "tick [N]", 1, 2, &Runner::TickCommand},
        {"wait", "wait SECONDS", 2, 2, &Runner::Wait},
        {"set", "set OPERAND VALUE", 4, 4, &Runner::Set},
        {"print", "print OPERAND", 3, 3, &Runner::Print},
        {"expect", "expect OPERAND TEXT", 4, 4, &Runner::Expect},
        {"config", "config SLOT KIND PARAM", 4, 4, &Runner::Config},
        {"scroll", "scroll SLOT CHANNEL POSITION", 4, 4, &Runner::Scroll},
        {"answer", "answer yes|no|cancel|retry|ok", 2, 2, &Runner::Answer},
        {"trace", "trace OPERAND...|off|save FILE", 2, SIZE_MAX, &Runner::Trace},
    };
    for (const CommandSpec& command : kCommands) {
      if (w[0] != command.name) continue;
      if (w.size() < command.minWords || w.size() > command.maxWords)
        return Usage(line, std::string("usage: ") + command.form);
      return (this->*command.handler)(w, line);
    }
    return Usage(line, "unknown command: " + w[0]);
  }

  bool On(const WordList&, int) {
    sim_.On();
    return true;
  }

  bool Off(const WordList&, int) {
    sim_.Off();
    return true;
  }

  bool RunStop(const WordList& w, int line) {
    if (!sim_.Memory().rackOpen) return Usage(line, "the rack is not open (use 'on' first)");
    if (w[0] == "stop")
      sim_.RunStopToStop();
    else
      sim_.RunStopToRun();
    return true;
  }

  bool TickCommand(const WordList& w, int line) {
    long count = 1;
    if (w.size() == 2) {
      const auto v = ParseInt(w[1]);
      if (!v || *v < 0 || *v > 100'000'000) return Usage(line, "tick needs a count");
      count = *v;
    }
    for (long i = 0; i < count; ++i) Tick();
    return true;
  }

  bool Wait(const WordList& w, int line) {
    const auto seconds = ParseSeconds(w[1]);
    if (!seconds) return Usage(line, "wait needs seconds");
    // Times 20 rather than divided by 0.05: the product of a decimal text of a
    // half tick (0.075) lands on the half and rounds up, the quotient may not.
    const long ticks = std::lround(*seconds * 20);
    for (long i = 0; i < ticks; ++i) Tick();
    return true;
  }

  bool Set(const WordList& w, int line) {
    const auto ref = Operand(w, 1, line);
    if (!ref) return false;
    const auto value = ValidateForceText(ref->kind, DisplayFormat::Decimal, w[3]);
    if (!value) return Usage(line, "value refused for " + w[1] + " " + w[2] + ": " + w[3]);
    ApplyForce(sim_.Memory(), *ref, *value);
    return true;
  }

  bool Print(const WordList& w, int line) {
    const auto ref = Operand(w, 1, line);
    if (!ref) return false;
    std::printf("%s %s = %s\n", w[1].c_str(), w[2].c_str(), Shown(*ref).c_str());
    std::fflush(stdout);
    return true;
  }

  bool Expect(const WordList& w, int line) {
    const auto ref = Operand(w, 1, line);
    if (!ref) return false;
    const std::string actual = Shown(*ref);
    if (actual != w[3]) {
      std::printf("FAIL line %d: %s %s = %s (expected %s)\n", line, w[1].c_str(), w[2].c_str(),
                  actual.c_str(), w[3].c_str());
      std::fflush(stdout);
      failed_ = true;
    }
    return true;
  }

  bool Config(const WordList& w, int line) {
    const auto slot = ParseInt(w[1]), kind = ParseInt(w[2]), param = ParseInt(w[3]);
    const auto module = slot && kind && param ? DialogModule(*slot, *kind, *param) : std::nullopt;
    if (!module) return Usage(line, "no such module for that slot");
    sim_.StoreSlot(static_cast<int>(*slot), module->kind, module->param);
    return true;
  }

  bool Scroll(const WordList& w, int line) {
    const auto slot = ParseInt(w[1]), channel = ParseInt(w[2]), position = ParseInt(w[3]);
    if (!slot || !channel || !position) return Usage(line, "scroll needs three numbers");
    if (!sim_.Memory().rackOpen) return Usage(line, "the rack is not open (use 'on' first)");
    if (*slot < 0 || *slot > 7) return Usage(line, "no analog input in that slot");
    const SlotEntry& entry = sim_.Slots().entries[static_cast<size_t>(*slot)];
    if (entry.kind < kAnalogIn50mV || entry.kind > kAnalogInPt100)
      return Usage(line, "no analog input in that slot");
    if (*channel < 0 || *channel >= entry.param) return Usage(line, "no such channel");
    if (*position < 0 || *position > AnalogInputRange(entry.kind))
      return Usage(line, "position outside the scroll bar");
    if (!sim_.Rack().HasInputPanel(static_cast<int>(*slot)))
      sim_.Rack().CreateInputPanel(static_cast<int>(*slot), entry.kind, entry.param);
    sim_.ScrollAnalogInput(static_cast<int>(*slot), static_cast<int>(*channel),
                           static_cast<int>(*position));
    return true;
  }

  bool Answer(const WordList& w, int line) {
    static const std::pair<const char*, int> kAnswers[] = {{"yes", mb::kIdYes},
                                                           {"no", mb::kIdNo},
                                                           {"cancel", mb::kIdCancel},
                                                           {"retry", mb::kIdRetry},
                                                           {"ok", mb::kIdOk}};
    for (const auto& [word, id] : kAnswers)
      if (w[1] == word) {
        host_.answers.push_back(id);
        return true;
      }
    return Usage(line, "answer yes|no|cancel|retry|ok");
  }

  // trace OPERAND...: records the operands from the next tick on (tick 0);
  // trace off: stops recording; trace save FILE: writes what was recorded, as
  // VCD or SVG by the file's extension.
  bool Trace(const WordList& w, int line) {
    if (w[1] == "off" && w.size() == 2) {
      trace_.Stop();
      return true;
    }
    if (w[1] == "save" && w.size() == 3) {
      const std::optional<TraceFormat> format = TraceFormatForPath(w[2]);
      if (!format || *format == TraceFormat::Png)
        return Usage(line, "trace save writes a .vcd or .svg file: " + w[2]);
      if (trace_.LaneCount() == 0) return Usage(line, "nothing traced (use 'trace OPERAND...' first)");
      const uint32_t from = trace_.FirstTick(), to = trace_.NextTick();
      const std::string bytes =
          *format == TraceFormat::Vcd ? TraceVcd(trace_, from, to) : TraceSvg(trace_, from, to);
      const WriteResult written = FileService::Current().Write(w[2], bytes);
      if (!written) return Usage(line, "cannot write " + w[2] + ": " + written.reason);
      return true;
    }
    if ((w.size() - 1) % 2 != 0) return Usage(line, "usage: trace OPERAND...|off|save FILE");
    std::vector<OperandRef> operands;
    for (size_t at = 1; at < w.size(); at += 2) {
      const auto ref = Operand(w, at, line);
      if (!ref) return false;
      operands.push_back(*ref);
    }
    if (!trace_.Start(operands))
      return Usage(line, "trace takes at most " + std::to_string(kTraceMaxLanes) + " operands");
    return true;
  }

  ScriptHost host_;
  // Before the simulation, which feeds it at every tick until it is destroyed.
  TraceRecorder trace_;
  Simulation sim_;
  bool failed_ = false;
};

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
  using namespace orvex;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> ini;
  if (args.size() >= 2 && args[0] == "--ini") {
    ini = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args.size() > 2 || (!args.empty() && args[0].rfind("--", 0) == 0)) {
    PrintUsage();
    return kExitUsage;
  }
  const std::string program = args[0];
  if (!ReadableFile(program)) {
    std::fprintf(stderr, "orvex-run: cannot read program %s\n", program.c_str());
    return kExitUsage;
  }
  if (ini && !ReadableFile(*ini)) {
    std::fprintf(stderr, "orvex-run: cannot read settings %s\n", ini->c_str());
    return kExitUsage;
  }
  const Settings settings =
      ReadSettings(ProfileFile::Load(ini ? std::filesystem::path(*ini) : DefaultSettingsPath()));
  Runner runner(program, settings);
  if (args.size() == 2) {
    std::ifstream script(args[1]);
    if (!script || !ReadableFile(args[1])) {
      std::fprintf(stderr, "orvex-run: cannot read script %s\n", args[1].c_str());
      return kExitUsage;
    }
    return runner.Run(script);
  }
  return runner.Run(std::cin);
}
