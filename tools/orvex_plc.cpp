// orvex-plc: a virtual S5-100U on a pseudo-terminal. It answers the programming
// port's AS511 functions as the controller does, holds the blocks it is sent in
// its program memory and, in RUN, runs OB 1 every 50 ms with our interpreter.
//
//   orvex-plc [--link PATH] [--fast] [--inputs SCRIPT] [--drop-every N]
//             [--nak-every N] [--stall-after N]
//
// Prints the terminal's path (mode 0600) on the first line of standard output;
// --link also makes PATH a symbolic link to it. --fast answers without the
// line's timing at 9600 baud. SCRIPT sets inputs over time, one "MS OPERAND
// VALUE" a line ("500 E 0.0 1", "1000 EB 1 255"). The fault options lose every
// n-th byte sent, refuse every n-th acknowledgement, or fall silent for 3 s
// after n bytes. SIGTERM, SIGINT, SIGHUP or SIGQUIT end it and remove the link;
// so does every other way out once the link is made. --help prints this usage.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/byte_channel.h"
#include "plc/plc_engine.h"
#include "plc/virtual_plc.h"
#include "platform/file_service.h"
#include "status/status_operand.h"

namespace orvex {
namespace {

struct InputEvent {
  long ms;
  OperandRef operand;
  int value;
};

constexpr const char* kUsage =
    "uso: orvex-plc [--link RUTA] [--fast] [--inputs GUION] [--drop-every N] "
    "[--nak-every N] [--stall-after N]\n";

// The script's events, or the number of its first bad line (0: the file
// cannot be read).
bool ReadInputs(const std::string& path, std::vector<InputEvent>& events, int& badLine) {
  badLine = 0;
  const std::optional<std::string> text = FileService::Current().Read(path);
  if (!text) return false;
  std::istringstream in(*text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    badLine = number;
    std::istringstream words(line);
    long ms;
    std::string kind, address, value, extra;
    if (!(words >> ms >> kind >> address >> value) || (words >> extra) || ms < 0) return false;
    const std::optional<OperandRef> op = ParseOperandText(kind + " " + address);
    if (!op || (op->kind != OperandKind::E && op->kind != OperandKind::EB && op->kind != OperandKind::EW))
      return false;
    // A value as the force dialog takes it: 0 or 1 for a bit, 0..255 for a byte.
    const std::optional<ForceValue> v = ValidateForceText(op->kind, DisplayFormat::Decimal, value);
    if (!v) return false;
    events.push_back({ms, *op, v->value});
  }
  badLine = 0;
  std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
  return true;
}

void ApplyInput(VirtualPlc& plc, const InputEvent& e) {
  std::span<uint8_t> ram = plc.Memory();
  const size_t at = VirtualPlc::kInputs + static_cast<size_t>(e.operand.number);
  if (e.operand.kind == OperandKind::E) {
    const auto mask = static_cast<uint8_t>(1u << e.operand.third);
    ram[at] = static_cast<uint8_t>(e.value ? ram[at] | mask : ram[at] & ~mask);
  } else if (e.operand.kind == OperandKind::EB) {
    ram[at] = static_cast<uint8_t>(e.value);
  } else {
    ram[at] = static_cast<uint8_t>(e.value >> 8);
    ram[at + 1] = static_cast<uint8_t>(e.value);
  }
}

bool Count(const char* text, unsigned& value) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (!end || *end || v == 0 || v > 100'000'000) return false;
  value = static_cast<unsigned>(v);
  return true;
}

int Run(int argc, char** argv) {
  std::string linkPath, inputsPath;
  PlcLineOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--fast") {
      options.lineTiming = false;
    } else if (a == "--link" && more) {
      linkPath = argv[++i];
    } else if (a == "--inputs" && more) {
      inputsPath = argv[++i];
    } else if (a == "--drop-every" && more && Count(argv[i + 1], options.dropEvery)) {
      ++i;
    } else if (a == "--nak-every" && more && Count(argv[i + 1], options.nakEvery)) {
      ++i;
    } else if (a == "--stall-after" && more && Count(argv[i + 1], options.stallAfter)) {
      ++i;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  std::vector<InputEvent> inputs;
  int badLine = 0;
  if (!inputsPath.empty() && !ReadInputs(inputsPath, inputs, badLine)) {
    if (badLine > 0)
      std::fprintf(stderr, "orvex-plc: guion de entradas erróneo: %s, línea %d\n", inputsPath.c_str(), badLine);
    else
      std::fprintf(stderr, "orvex-plc: no se puede leer el guion de entradas %s\n", inputsPath.c_str());
    return 2;
  }

  // The signals that end the program are taken by sigwait in this thread only.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A reader of our output that has gone away must not end us with SIGPIPE
  // before the link is removed: writes to it just fail.
  signal(SIGPIPE, SIG_IGN);

  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "orvex-plc: no se puede abrir un pseudoterminal: %s\n", std::strerror(errno));
    return 1;
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const std::string terminal = ptsname(master);
  chmod(terminal.c_str(), 0600);
  // Our own descriptor of the terminal keeps it raw and alive between clients.
  const int keeper = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keeper < 0 || !SetProgrammingPortMode(keeper)) {
    std::fprintf(stderr, "orvex-plc: no se puede preparar %s\n", terminal.c_str());
    return 1;
  }
  if (!linkPath.empty()) {
    struct stat st{};
    if (lstat(linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(linkPath.c_str());
    if (symlink(terminal.c_str(), linkPath.c_str()) != 0) {
      std::fprintf(stderr, "orvex-plc: no se puede crear %s: %s\n", linkPath.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // From here on every return removes the link.
  struct LinkRemover {
    const std::string& path;
    ~LinkRemover() {
      if (!path.empty()) unlink(path.c_str());
    }
  } remover{linkPath};
  std::printf("%s\n", terminal.c_str());
  std::fflush(stdout);

  VirtualPlc plc;
  PlcEngine scan(plc);
  FdChannel channel(master);
  PlcLine line(channel, options);
  std::atomic<bool> stop{false};

  std::thread session([&] {
    // The line's pace is kept with sleeps of a millisecond: wake up on time.
    prctl(PR_SET_TIMERSLACK, 1000UL);
    PlcSession(plc, line).Serve(stop);
  });
  std::thread cycle([&] {
    const auto start = LinkClock::now();
    auto next = start;
    size_t event = 0;
    std::string reported;
    while (!stop) {
      next += std::chrono::milliseconds(50);
      std::this_thread::sleep_until(next);
      const long now = std::chrono::duration_cast<std::chrono::milliseconds>(LinkClock::now() - start).count();
      {
        std::lock_guard lock(plc.Mutex());
        for (; event < inputs.size() && inputs[event].ms <= now; ++event) ApplyInput(plc, inputs[event]);
      }
      scan.Cycle();
      const std::string error = scan.LastError();
      if (error != reported) {
        std::fprintf(stderr, "orvex-plc: STOP por error: %s\n", error.c_str());
        reported = error;
      }
    }
  });

  int signal = 0;
  sigwait(&signals, &signal);
  stop = true;
  session.join();
  cycle.join();
  close(keeper);
  return 0;
}

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) { return orvex::Run(argc, argv); }
