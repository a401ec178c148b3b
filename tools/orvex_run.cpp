// orvex-run: runs a program on the simulated controller without windows, driven by
// a script of commands, so that a teacher can check a student's program.
//
//   orvex-run [--ini FILE] [--modbus [ADDRESS:]PORT] [--realtime] PROGRAM [SCRIPT]
//
// --modbus serves the controller's operands to Modbus TCP clients between
// ticks (address 127.0.0.1 unless given); --realtime paces the ticks at 50 ms
// of wall-clock time, so that a script's "serve" runs a headless controller.
// PROGRAM is the main block file (examples/motor/MOTOR.O01); commands come from
// SCRIPT or standard input, one per line. Exit status 0 when every expectation
// held, 1 when one failed, 2 for a usage error or an unknown command.
//
// For graders: --grading adds a line "@expect<TAB>LINE<TAB>TICK<TAB>OPERAND<TAB>
// EXPECTED<TAB>ACTUAL" for every expect and "@end<TAB>TICK" when the script has
// run to its end; --time-limit SECONDS stops the script once that much
// controller time has passed (status 3, "@limit<TAB>LINE<TAB>TICK"); --trace-svg
// FILE writes what "trace" recorded as an SVG diagram when the script ends,
// however it ends ("@trace<TAB>FROM<TAB>TO", the ticks drawn). TICK counts the
// ticks since the program started.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/block_type.h"
#include "numbers/number_text.h"
#include "platform/host.h"
#include "simulation/simulation.h"
#include "simulation/step_fields.h"
#include "platform/file_service.h"
#ifdef ORVEX_WITH_MODBUS
#include "modbus/modbus_server.h"
#endif
#include "platform/profile_file.h"
#include "platform/text_places.h"
#include "rack/module_choice.h"
#include "scene/scene_file.h"
#include "scene/scene_link.h"
#include "shell/settings.h"
#include "status/status_operand.h"
#include "trace/trace.h"
#include "trace/trace_export.h"

namespace orvex {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitTimeLimit = 3;

// What a grader asks of the run besides the script's own output.
struct GradingOptions {
  bool lines = false;                 // --grading
  std::optional<long> limitTicks;     // --time-limit
  std::optional<std::string> traceSvg;  // --trace-svg
};

// Set by SIGINT and SIGTERM: "serve" returns and the script goes on.
volatile std::sig_atomic_t gStopRequested = 0;
extern "C" void RequestStop(int) { gStopRequested = 1; }

// "[ADDRESS:]PORT" of --modbus; nullopt when the port is not a number 0..65535.
std::optional<std::pair<std::string, int>> ModbusEndpoint(const std::string& text) {
  const size_t colon = text.rfind(':');
  const std::string address = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
  const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int number = std::atoi(port.c_str());
  if (number > 65535 || address.empty()) return std::nullopt;
  return std::make_pair(address, number);
}

// A file that opens for reading and is not a folder: a folder opens on Linux,
// and reading it would look like an empty file.
bool ReadableFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

#ifdef ORVEX_WITH_MODBUS
constexpr const char* kUsage =
    "usage: orvex-run [--ini FILE] [--modbus [ADDRESS:]PORT] [--realtime] PROGRAM [SCRIPT]\n"
    "       orvex-run [--grading] [--time-limit SECONDS] [--trace-svg FILE] ... PROGRAM [SCRIPT]\n";
#else
constexpr const char* kUsage =
    "usage: orvex-run [--ini FILE] [--realtime] PROGRAM [SCRIPT]\n"
    "       orvex-run [--grading] [--time-limit SECONDS] [--trace-svg FILE] ... PROGRAM [SCRIPT]\n";
#endif

void PrintUsage() { std::fputs(kUsage, stderr); }

// --help: the usage and what the options and the script's commands are.
void PrintHelp() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "\n"
      "Runs PROGRAM (its main block file, e.g. examples/motor/MOTOR.O01) on the simulated\n"
      "controller without windows, one command a line from SCRIPT or standard input.\n"
      "\n"
      "options:\n"
      "  --ini FILE                the settings file (default ~/.config/orvex/LUMET.INI)\n"
#ifdef ORVEX_WITH_MODBUS
      "  --modbus [ADDRESS:]PORT   serve the operands over Modbus TCP (address 127.0.0.1)\n"
#endif
      "  --realtime                ticks follow the clock, 50 ms each\n"
      "  --grading                 a tab-separated line for every expect and at the end\n"
      "  --time-limit SECONDS      stop the script after that much controller time (exit 3)\n"
      "  --trace-svg FILE          write the recorded timing diagram however the script ends\n"
      "  -h, --help                show this help and exit\n"
      "\n"
      "commands:\n"
      "  on, off, stop, run, tick [N], wait SECONDS, serve\n"
      "  set OPERAND VALUE, print OPERAND, expect OPERAND VALUE\n"
      "  config SLOT KIND PARAM, scroll SLOT CHANNEL POSITION, answer yes|no|cancel|retry|ok\n"
      "  step on|off, next [N], resume, break BLOCK LINE, print STEP,\n"
      "  set RLO|CC0|CC1|OV 0|1, set ACCU1|ACCU2 VALUE\n"
      "  trace OPERAND..., trace off, trace save FILE (.vcd or .svg, relative to the\n"
      "  directory orvex-run was started in)\n"
      "\n"
      "exit status: 0 when every expect held, 1 when one failed, 2 for a usage error,\n"
      "3 when --time-limit ended the script.\n",
      stdout);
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

// The numbers of the script's commands, read as the C library reads them (a
// sign, decimal digits; for seconds also a fraction and an exponent), with the
// whole word taken and nothing out of range. No exceptions: builds without
// them report a bad number the same way.
std::optional<long> ParseInt(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  return v;
}

std::optional<double> ParseSeconds(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  if (!std::isfinite(v) || v < 0 || v > 1e7) return std::nullopt;
  return v;
}

class Runner {
 public:
  Runner(const std::string& program, const Settings& settings) : sim_(host_) {
    host_.sim = &sim_;
    host_.programPath = program;
    sim_.Parsing().autoSyntax = settings.autoSyntax;
    sim_.SetAutoMinimize(settings.autoMinimize);
    sim_.SetLoadDataBlocks(settings.loadDataBlocks);
    sim_.AddTickObserver(TickPoint::EndOfTick, [this](Simulation& sim) {
      trace_.Sample(sim.Memory());
      ++ticks_;
    });
  }

  void SetGrading(GradingOptions options) { grading_ = std::move(options); }

  // Runs the script; answers the exit status.
  int Run(std::istream& script) {
    const int status = RunLines(script);
    WriteGradingTrace();
    return status;
  }

 private:
  int RunLines(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> words = LineWords(line);
      if (words.empty() || words[0][0] == '#') continue;
      try {
        if (!Command(words, number)) return kExitUsage;
      } catch (const TimeLimitReached&) {
        std::fprintf(stderr, "orvex-run: line %d: time limit reached\n", number);
        if (grading_.lines) std::printf("@limit\t%d\t%ld\n", number, ticks_);
        std::fflush(stdout);
        return kExitTimeLimit;
      }
    }
    // Standard input reads through C stdio, which keeps its read errors to itself.
    if (script.bad() || (&script == &std::cin && std::ferror(stdin))) {
      std::fprintf(stderr, "orvex-run: cannot read the script after line %d\n", number);
      return kExitUsage;
    }
    if (grading_.lines) std::printf("@end\t%ld\n", ticks_);
    std::fflush(stdout);
    return failed_ ? kExitFailed : 0;
  }

  // Thrown by a tick past --time-limit, out of whatever command is ticking.
  struct TimeLimitReached {};

  void WriteGradingTrace() {
    if (!grading_.traceSvg || trace_.LaneCount() == 0) return;
    const uint32_t from = trace_.FirstTick(), to = trace_.NextTick();
    const WriteResult written = FileService::Current().Write(*grading_.traceSvg, TraceSvg(trace_, from, to));
    if (!written)
      std::fprintf(stderr, "orvex-run: cannot write %s: %s\n", grading_.traceSvg->c_str(),
                   written.reason.c_str());
    else if (grading_.lines)
      std::printf("@trace\t%u\t%u\n", from, to);
    std::fflush(stdout);
  }

  bool Usage(int line, const std::string& what) {
    std::fprintf(stderr, "orvex-run: line %d: %s\n", line, what.c_str());
    return false;
  }

  void Tick() {
    if (grading_.limitTicks && ticks_ >= *grading_.limitTicks) throw TimeLimitReached{};
    ServeUntilTick();
    sim_.TimeBaseTick();
    sim_.EngineTick();
    ReportAccidents();
  }

  // The scene's accidents since the last report, one line each.
  void ReportAccidents() {
    if (!scene_) return;
    const std::vector<SceneAccident>& list = scene_->Model().Accidents();
    // Called at every tick: the common case of nothing new ends here.
    if (reportedAccidents_ == list.size()) return;
    for (; reportedAccidents_ < list.size(); ++reportedAccidents_) {
      const SceneAccident& a = list[reportedAccidents_];
      std::printf("accident: %lld.%02llds %s %s\n", static_cast<long long>(a.timeMs / 1000),
                  static_cast<long long>(a.timeMs % 1000 / 10), a.element.c_str(), a.text.c_str());
    }
    std::fflush(stdout);
  }

 public:
#ifdef ORVEX_WITH_MODBUS
  // Listens for Modbus TCP clients from now on; the reason when it cannot.
  std::optional<std::string> StartModbus(const std::string& address, int port) {
    modbus_ = std::make_unique<modbus::Server>(sim_.Memory());
    const modbus::StartResult started = modbus_->Start(address, port);
    if (!started.ok) return started.reason;
    std::fprintf(stderr, "orvex-run: Modbus TCP server on %s:%d\n", address.c_str(),
                 modbus_->Port());
    return std::nullopt;
  }
#endif
  void SetRealtime(bool on) { realtime_ = on; }

 private:
  // Between two ticks: Modbus requests are served, and in real time the next
  // tick waits for its moment, serving requests as they come meanwhile.
  void ServeUntilTick() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kTick = std::chrono::milliseconds(50);
    if (!realtime_) {
      PollModbus();
      return;
    }
    const Clock::time_point now = Clock::now();
    // A tick that is more than one late starts the pace afresh instead of
    // catching up with a burst of ticks.
    if (nextTick_ < now - kTick) nextTick_ = now;
    for (;;) {
      PollModbus();
      const auto left = nextTick_ - Clock::now();
      if (left <= Clock::duration::zero()) break;
#ifdef ORVEX_WITH_MODBUS
      if (modbus_) {
        modbus_->Wait(std::chrono::ceil<std::chrono::milliseconds>(left));
        continue;
      }
#endif
      std::this_thread::sleep_for(left);
    }
    nextTick_ += kTick;
  }

  void PollModbus() {
#ifdef ORVEX_WITH_MODBUS
    if (modbus_) modbus_->Poll();
#endif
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
        {"set", "set OPERAND VALUE, set RLO|CC0|CC1|OV 0|1, set ACCU1|ACCU2 VALUE", 3, 4,
         &Runner::Set},
        {"print", "print OPERAND, print STEP, print NAME", 2, 3, &Runner::Print},
        {"step", "step on|off", 2, 2, &Runner::StepCommand},
        {"next", "next [N]", 1, 2, &Runner::Next},
        {"resume", "resume", 1, 1, &Runner::ResumeCommand},
        {"break", "break BLOCK LINE", 3, 3, &Runner::Break},
        {"expect", "expect OPERAND TEXT, expect NAME VALUE, expect accidents N", 3, 4, &Runner::Expect},
        {"scene", "scene FILE", 2, 2, &Runner::SceneCommand},
        {"press", "press NAME", 2, 2, &Runner::Operate},
        {"release", "release NAME", 2, 2, &Runner::Operate},
        {"toggle", "toggle NAME", 2, 2, &Runner::Operate},
        {"fault", "fault NAME stuck 0|1|flicker|jam|off|none", 3, 4, &Runner::FaultCommand},
        {"config", "config SLOT KIND PARAM", 4, 4, &Runner::Config},
        {"scroll", "scroll SLOT CHANNEL POSITION", 4, 4, &Runner::Scroll},
        {"answer", "answer yes|no|cancel|retry|ok", 2, 2, &Runner::Answer},
        {"trace", "trace OPERAND...|off|save FILE", 2, SIZE_MAX, &Runner::Trace},
        {"serve", "serve", 1, 1, &Runner::Serve},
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
    if (!sim_.RackOpen()) return Usage(line, "the rack is not open (use 'on' first)");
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
    if (w.size() == 3) return SetRegister(w, line);
    const auto ref = Operand(w, 1, line);
    if (!ref) return false;
    const auto value = ValidateForceText(ref->kind, DisplayFormat::Decimal, w[3]);
    if (!value) return Usage(line, "value refused for " + w[1] + " " + w[2] + ": " + w[3]);
    sim_.Force(*ref, *value);
    return true;
  }

  bool Print(const WordList& w, int line) {
    if (w.size() == 2) {
      if (w[1] != "STEP") {
        if (!scene_) return Usage(line, "usage: print OPERAND, print STEP, print NAME (with a scene)");
        const int element = Element(w[1], line);
        if (element < 0) return false;
        std::printf("%s: %s\n", w[1].c_str(), scene_->Model().StateText(element).c_str());
        std::fflush(stdout);
        return true;
      }
      PrintStep();
      return true;
    }
    const auto ref = Operand(w, 1, line);
    if (!ref) return false;
    std::printf("%s %s = %s\n", w[1].c_str(), w[2].c_str(), Shown(*ref).c_str());
    std::fflush(stdout);
    return true;
  }

  bool Expect(const WordList& w, int line) {
    if (w.size() == 3) return ExpectScene(w, line);
    const auto ref = Operand(w, 1, line);
    if (!ref) return false;
    const std::string actual = Shown(*ref);
    if (actual != w[3]) {
      std::printf("FAIL line %d: %s %s = %s (expected %s)\n", line, w[1].c_str(), w[2].c_str(),
                  actual.c_str(), w[3].c_str());
      std::fflush(stdout);
      failed_ = true;
    }
    if (grading_.lines) {
      std::printf("@expect\t%d\t%ld\t%s %s\t%s\t%s\n", line, ticks_, w[1].c_str(), w[2].c_str(),
                  w[3].c_str(), actual.c_str());
      std::fflush(stdout);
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
    if (!sim_.RackOpen()) return Usage(line, "the rack is not open (use 'on' first)");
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

  // Ticks until the program is asked to end (Ctrl+C, SIGTERM); the script then
  // goes on with its next line.
  bool Serve(const WordList&, int) {
    gStopRequested = 0;
    const auto oldInt = std::signal(SIGINT, RequestStop);
    const auto oldTerm = std::signal(SIGTERM, RequestStop);
    while (!gStopRequested) Tick();
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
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

  // Step mode: the step window's command, buttons, indicator and fields.

  bool StepCommand(const WordList& w, int line) {
    if (w[1] != "on" && w[1] != "off") return Usage(line, "usage: step on|off");
    if (!sim_.Loaded()) return Usage(line, "no program loaded (use 'on' first)");
    if (sim_.StepMode() != (w[1] == "on")) sim_.ToggleStepMode();
    return true;
  }

  bool Next(const WordList& w, int line) {
    long count = 1;
    if (w.size() == 2) {
      const auto v = ParseInt(w[1]);
      if (!v || *v < 1 || *v > 1'000'000) return Usage(line, "next needs a count");
      count = *v;
    }
    if (!sim_.StepMode()) return Usage(line, "not in step mode (use 'step on' first)");
    for (long i = 0; i < count && sim_.StepMode(); ++i) NextStatement();
    return true;
  }

  bool ResumeCommand(const WordList&, int line) {
    if (!sim_.StepMode()) return Usage(line, "not in step mode (use 'step on' first)");
    Settle();
    if (sim_.StepMode()) sim_.Resume();
    return true;
  }

  bool Break(const WordList& w, int line) {
    if (!sim_.Loaded()) return Usage(line, "no program loaded (use 'on' first)");
    const std::optional<BlockLine> at = ParseBlockLine(w[1], w[2]);
    if (!at) return Usage(line, "no such line: " + w[1] + " " + w[2]);
    sim_.ToggleBreakpoint(at->type, at->number, at->line);
    return true;
  }

  // set RLO|CC0|CC1|OV 0|1, set ACCU1|ACCU2 VALUE.
  bool SetRegister(const WordList& w, int line) {
    if (const std::optional<StepFlag> flag = StepFlagNamed(w[1])) {
      if (w[2] != "0" && w[2] != "1") return Usage(line, w[1] + " is 0 or 1");
      sim_.SetStepFlag(*flag, w[2] == "1");
      return true;
    }
    if (w[1] != "ACCU1" && w[1] != "ACCU2")
      return Usage(line, "usage: set RLO|CC0|CC1|OV 0|1, set ACCU1|ACCU2 VALUE");
    const auto value = StepFieldValue(StepFormat::Decimal, w[2]);
    if (!value) return Usage(line, "value refused for " + w[1] + ": " + w[2]);
    const PlcMemory& mem = sim_.Memory();
    if (w[1] == "ACCU1")
      sim_.SetAccumulators(*value, mem.accu2);
    else
      sim_.SetAccumulators(mem.accu1, *value);
    return true;
  }

  // Brings the step protocol to rest as a person waits for the window to show
  // the statement: ticks until the window has been refreshed and waits (after
  // "step on" or a breakpoint, the tick that refreshes it is still to come). A
  // button pressed earlier would be undone by that refresh.
  void Settle() {
    const PlcMemory& mem = sim_.Memory();
    for (int i = 0; i < 3 && sim_.StepMode() && (!mem.stepHalt || mem.stepExecuted); ++i) Tick();
  }

  // The step button, then the ticks that carry one statement out and show the
  // next one.
  void NextStatement() {
    Settle();
    if (!sim_.StepMode()) return;
    sim_.Step();
    Tick();
    Tick();
  }

  struct BlockLine {
    char type;
    int number;
    int line;
  };

  // "OB1", "PB10", "FB2", "SB3" and a line number of that loaded block.
  std::optional<BlockLine> ParseBlockLine(const std::string& block, const std::string& lineText) {
    if (block.size() < 3 || block[1] != 'B' || !IsCodeBlockLetter(block[0]))
      return std::nullopt;
    const auto number = ParseInt(block.substr(2));
    const auto line = ParseInt(lineText);
    if (!number || !line || *number < 0 || *number > 255) return std::nullopt;
    const BlockRecord* record =
        sim_.Store() ? sim_.Store()->Find(block[0], static_cast<int>(*number)) : nullptr;
    if (!record || *line < 1 || *line > record->LineCount()) return std::nullopt;
    return BlockLine{block[0], static_cast<int>(*number), static_cast<int>(*line)};
  }

  static std::optional<StepFlag> StepFlagNamed(const std::string& name) {
    static const std::pair<const char*, StepFlag> kFlags[] = {
        {"RLO", StepFlag::Rlo}, {"CC0", StepFlag::Cc0}, {"CC1", StepFlag::Cc1}, {"OV", StepFlag::Ov}};
    for (const auto& [word, flag] : kFlags)
      if (name == word) return flag;
    return std::nullopt;
  }

  // The step window's fields on one line, the accumulators in decimal.
  void PrintStep() {
    const StepView v = sim_.RefreshStepView();
    std::string block = "-";
    if (v.blockType) block = std::string(1, v.blockType) + "B " + std::to_string(v.blockNumber);
    std::printf("STEP %s, line %d, \"%s\", ACCU2 = %d, ACCU1 = %d, RLO = %d, CC0 = %d, CC1 = %d, "
                "OV = %d%s\n",
                block.c_str(), v.line, v.statement.c_str(), v.accu2, v.accu1, v.rlo, v.cc0, v.cc1,
                v.ov, v.breakpoint ? ", breakpoint" : "");
    std::fflush(stdout);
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
      // Only into a folder that is there: the file service would create a
      // missing one, and a mistyped path would leave folders behind.
      const std::filesystem::path folder = std::filesystem::path(w[2]).parent_path();
      std::error_code ec;
      if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        const std::errc why = std::filesystem::exists(folder, ec) ? std::errc::not_a_directory
                                                                  : std::errc::no_such_file_or_directory;
        return Usage(line, "cannot write " + w[2] + ": " + std::make_error_code(why).message());
      }
      const WriteResult written = FileService::Current().Write(w[2], bytes);
      if (!written) return Usage(line, "cannot write " + w[2] + ": " + written.reason);
      return true;
    }
    // Operands (two words) and the scene's element names (one), in any order.
    std::vector<std::pair<std::optional<OperandRef>, int>> lanes;
    for (size_t at = 1; at < w.size();) {
      const int element = scene_ ? scene_->Model().Find(w[at]) : -1;
      if (element >= 0) {
        lanes.push_back({std::nullopt, element});
        ++at;
        continue;
      }
      if (at + 1 >= w.size()) return Usage(line, "usage: trace OPERAND...|off|save FILE");
      const auto ref = Operand(w, at, line);
      if (!ref) return false;
      lanes.push_back({*ref, -1});
      at += 2;
    }
    if (lanes.size() > static_cast<size_t>(kTraceMaxLanes))
      return Usage(line, "trace takes at most " + std::to_string(kTraceMaxLanes) + " operands");
    trace_.Start({});
    for (const auto& lane : lanes) {
      if (lane.first) {
        trace_.AddLane(*lane.first);
        continue;
      }
      const int element = lane.second;  // a named copy: Clang 14 captures no structured binding
      // The lane reads the scene attached now; after another "scene" it reads 0.
      const Scene& scene = scene_->Model();
      trace_.AddValueLane(scene.Elements()[static_cast<size_t>(element)].name, scene.ValueIsBit(element),
                          [this, generation = sceneGeneration_, element]() -> int16_t {
                            return generation == sceneGeneration_ ? scene_->Model().WholeValue(element) : 0;
                          });
    }
    return true;
  }

  // Scenes: the plant the program controls.

  // scene FILE: attaches the scene of the file (relative to the program's
  // folder), in place of an earlier one.
  bool SceneCommand(const WordList& w, int line) {
    std::filesystem::path path = w[1];
    if (path.is_relative()) path = std::filesystem::path(host_.programPath).parent_path() / path;
    SceneRead read = ReadSceneFile(path);
    if (!read.scene) {
      read.error.file = w[1];
      return Usage(line, read.error.Message());
    }
    scene_.reset();
    scene_ = std::make_unique<SceneLink>(sim_, std::move(*read.scene));
    ++sceneGeneration_;
    reportedAccidents_ = 0;
    return true;
  }

  // The element of that name in the attached scene; -1 after a usage message.
  int Element(const std::string& name, int line) {
    if (!scene_) return Usage(line, "no scene attached (use 'scene FILE' first)"), -1;
    const int index = scene_->Model().Find(name);
    if (index < 0) return Usage(line, "no element " + name + " in the scene"), -1;
    return index;
  }

  bool Operate(const WordList& w, int line) {
    const int element = Element(w[1], line);
    if (element < 0) return false;
    Scene& scene = scene_->Model();
    const bool done = w[0] == "press"     ? scene.Press(element)
                      : w[0] == "release" ? scene.Release(element)
                                          : scene.Toggle(element);
    if (!done) return Usage(line, w[1] + " is not worked by hand");
    return true;
  }

  bool FaultCommand(const WordList& w, int line) {
    const int element = Element(w[1], line);
    if (element < 0) return false;
    std::optional<Fault> fault;
    if (w.size() == 4 && w[2] == "stuck" && (w[3] == "0" || w[3] == "1"))
      fault = w[3] == "1" ? Fault::Stuck1 : Fault::Stuck0;
    else if (w.size() == 3 && w[2] == "flicker")
      fault = Fault::Flicker;
    else if (w.size() == 3 && w[2] == "jam")
      fault = Fault::Jammed;
    else if (w.size() == 3 && w[2] == "off")
      fault = Fault::BrokenWire;
    else if (w.size() == 3 && w[2] == "none")
      fault = Fault::None;
    if (!fault) return Usage(line, "usage: fault NAME stuck 0|1|flicker|jam|off|none");
    if (!scene_->Model().SetFault(element, *fault))
      return Usage(line, w[1] + (*fault == Fault::Jammed || *fault == Fault::BrokenWire
                                     ? " reads no output"
                                     : " writes no input"));
    return true;
  }

  // expect NAME VALUE: the element's value word, or a bound on it ("<50",
  // ">=2"); expect accidents N: the accidents so far.
  bool ExpectScene(const WordList& w, int line) {
    if (!scene_) return Usage(line, "usage: expect OPERAND TEXT, expect NAME VALUE (with a scene)");
    std::string actual;
    if (w[1] == "accidents") {
      actual = std::to_string(scene_->Model().Accidents().size());
    } else {
      const int element = Element(w[1], line);
      if (element < 0) return false;
      actual = scene_->Model().ValueText(element);
    }
    const std::optional<bool> held = Holds(actual, w[2]);
    if (!held) return Usage(line, "not a value: " + w[2]);
    if (!*held) {
      std::printf("FAIL line %d: %s = %s (expected %s)\n", line, w[1].c_str(), actual.c_str(), w[2].c_str());
      std::fflush(stdout);
      failed_ = true;
    }
    return true;
  }

  // Whether actual meets wanted: the same text, or a comparison of numbers.
  static std::optional<bool> Holds(const std::string& actual, const std::string& wanted) {
    static const char* const kOps[] = {"<=", ">=", "<", ">"};
    for (const char* op : kOps) {
      const std::string o = op;
      if (wanted.compare(0, o.size(), o) != 0) continue;
      const auto bound = ParseNumber(wanted.substr(o.size()));
      const auto value = ParseNumber(actual);
      if (!bound) return std::nullopt;
      if (!value) return false;
      if (o == "<=") return *value <= *bound;
      if (o == ">=") return *value >= *bound;
      if (o == "<") return *value < *bound;
      return *value > *bound;
    }
    return actual == wanted;
  }

  static std::optional<double> ParseNumber(const std::string& text) {
    const NumberReadResult read = ReadNumberText(text);
    if (read.status != NumberRead::Ok) return std::nullopt;
    return read.value;
  }

  ScriptHost host_;
  // Before the simulation, which feeds it at every tick until it is destroyed.
  TraceRecorder trace_;
  Simulation sim_;
  // After the simulation, whose tick it observes.
  std::unique_ptr<SceneLink> scene_;
  size_t reportedAccidents_ = 0;
  int sceneGeneration_ = 0;  // counts the scenes attached, for the trace's lanes
  bool failed_ = false;
#ifdef ORVEX_WITH_MODBUS
  std::unique_ptr<modbus::Server> modbus_;
#endif
  bool realtime_ = false;
  std::chrono::steady_clock::time_point nextTick_{};
  GradingOptions grading_;
  long ticks_ = 0;
};

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
  using namespace orvex;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> ini;
  std::optional<std::pair<std::string, int>> modbusAt;
  bool realtime = false;
  GradingOptions grading;
  while (!args.empty()) {
    if (args[0] == "--help" || args[0] == "-h") {
      PrintHelp();
      return 0;
    }
    if (args.size() >= 2 && args[0] == "--ini") {
      ini = args[1];
    } else if (args.size() >= 2 && args[0] == "--modbus") {
#ifndef ORVEX_WITH_MODBUS
      std::fprintf(stderr, "orvex-run: --modbus: this build of orvex-run has no Modbus TCP server\n");
      return kExitUsage;
#endif
      modbusAt = ModbusEndpoint(args[1]);
      if (!modbusAt) {
        std::fprintf(stderr, "orvex-run: --modbus needs [ADDRESS:]PORT, not %s\n",
                     args[1].c_str());
        return kExitUsage;
      }
    } else if (args[0] == "--grading") {
      grading.lines = true;
      args.erase(args.begin());
      continue;
    } else if (args.size() >= 2 && args[0] == "--time-limit") {
      const auto seconds = ParseSeconds(args[1]);
      if (!seconds) {
        std::fprintf(stderr, "orvex-run: --time-limit needs seconds, not %s\n", args[1].c_str());
        return kExitUsage;
      }
      grading.limitTicks = std::lround(*seconds * 20);
    } else if (args.size() >= 2 && args[0] == "--trace-svg") {
      grading.traceSvg = args[1];
    } else if (args[0] == "--realtime") {
      realtime = true;
      args.erase(args.begin());
      continue;
    } else {
      break;
    }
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
  runner.SetRealtime(realtime);
  runner.SetGrading(grading);
#ifdef ORVEX_WITH_MODBUS
  if (modbusAt) {
    if (const auto failure = runner.StartModbus(modbusAt->first, modbusAt->second)) {
      std::fprintf(stderr, "orvex-run: Modbus TCP: %s\n", failure->c_str());
      return kExitUsage;
    }
  }
#endif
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
