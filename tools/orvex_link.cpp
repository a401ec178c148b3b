// orvex-link: the controller link on the command line, for scripts and for
// users with a real controller (or orvex-plc) on a serial port.
//
//   orvex-link [--device DEV] [--port 1..4] COMMAND ...   (--help: this usage)
//     dir | send FILE... | receive DESIG FILE | delete DESIG | erase | compress
//     | run | stop | status [--count N] OPERAND... | force OPERAND VALUE
//     | s5d-dir FILE | s5d-convert FILE DESIG OUT
//
// Without --device the port (--port, else CanalSerie) names its device through
// [PuertosSerie] of the settings file. Operands are written as in the status
// window's settings: "E 0.0", "MW 10", "DW 12.3" (DW 12 of DB 3), one or two
// arguments each. status prints one line of values per refresh, for ever or N
// times. force takes a value as the force dialog does in decimal (0 or 1 for a
// bit, 0..255 for a byte, a signed word, 0..999 for a counter). Exit status 0
// on success, 1 on a link failure (the reason on standard error), 2 for a usage
// error (a bad port, operand or value included).

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "link/as511_link.h"
#include "link/directory_text.h"
#include "link/link_operand.h"
#include "shell/settings.h"
#include "status/status_operand.h"

namespace orvex {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::atomic<bool> interrupted{false};

constexpr const char* kUsage =
    "uso: orvex-link [--device DISPOSITIVO] [--port N] ORDEN ...\n"
    "  dir | send ARCHIVO... | receive MODULO ARCHIVO | delete MODULO | erase | compress\n"
    "  | run | stop | status [--count N] OPERANDO... | force OPERANDO VALOR\n"
    "  | s5d-dir ARCHIVO | s5d-convert ARCHIVO MODULO DESTINO\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "orvex-link: %s\n", message.c_str());
  return kExitUsage;
}

int Failed(ControllerLink& link, const std::string& what) {
  std::fprintf(stderr, "orvex-link: %s: %s\n", what.c_str(), LinkErrorText(link.LastError()).c_str());
  link.Abort(0);
  return kExitFailed;
}

// Operands from the arguments: "E 0.0" as one argument or as "E" "0.0".
bool ParseOperands(const std::vector<std::string>& args, std::vector<OperandRef>& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string text = args[i];
    if (text.find(' ') == std::string::npos && i + 1 < args.size()) text += " " + args[++i];
    const std::optional<OperandRef> op = ParseOperandText(text);
    if (!op) {
      std::fprintf(stderr, "orvex-link: operando erróneo: %s\n", text.c_str());
      return false;
    }
    out.push_back(*op);
  }
  return !out.empty();
}

// An operand as it is written on the command line: "E 0.0", "MW 10", "DW 12.3".
std::string OperandLabel(const OperandRef& ref) {
  std::string label = std::string(OperandKindName(ref.kind)) + " " + std::to_string(ref.number);
  if (IsBitKind(ref.kind) || ref.kind == OperandKind::DW) label += "." + std::to_string(ref.third);
  return label;
}

std::string ValueText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

int Status(ControllerLink& link, int port, std::vector<std::string> args) {
  long count = -1;
  if (args.size() >= 2 && args[0] == "--count") {
    count = std::strtol(args[1].c_str(), nullptr, 10);
    if (count <= 0) return Usage();
    args.erase(args.begin(), args.begin() + 2);
  }
  std::vector<OperandRef> operands;
  if (!ParseOperands(args, operands) || operands.size() > kStatusCells) return Usage();
  StatusRequestTable table;
  for (size_t i = 0; i < operands.size(); ++i) table[i].name = LinkOperandName(operands[i]);
  if (!link.StatusStart(table, port)) return Failed(link, "status");
  for (long n = 0; (count < 0 || n < count) && !interrupted; ++n) {
    if (!link.StatusRead(table)) return Failed(link, "status");
    std::string line;
    for (size_t i = 0; i < operands.size(); ++i)
      line += (i ? "  " : "") + OperandLabel(operands[i]) + " = " + ValueText(table[i].value);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  link.StatusStop(table);
  return 0;
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string device;
  int port = 0;
  while (!args.empty() && args[0].starts_with("-")) {
    if (args[0] == "--help" || args[0] == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args.size() < 2) return Usage();
    if (args[0] == "--device") {
      device = args[1];
    } else if (args[0] == "--port") {
      // A port given by hand is taken as written or refused, never bent to 1.
      if (args[1].size() != 1 || args[1][0] < '1' || args[1][0] > '4')
        return UsageError("puerto erróneo: " + args[1] + " (1 a 4)");
      port = args[1][0] - '0';
    } else {
      return Usage();
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const ProfileFile profile = ProfileFile::Load(DefaultSettingsPath());
  LinkPorts ports = ReadLinkPorts(profile);
  if (port == 0) port = ReadSettings(profile).serialPort;
  port = port < 1 || port > 4 ? 1 : port;
  if (!device.empty()) ports.devices[static_cast<size_t>(port - 1)] = device;
  As511Link link(ports);

  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  auto done = [&](bool ok, const std::string& what) { return ok ? 0 : Failed(link, what); };
  if (command == "dir" && rest.empty()) {
    std::string text;
    if (!link.ReadDirectory(port, text, kDirectoryCapacity)) return Failed(link, "dir");
    for (size_t at = 0; at + 5 <= text.size(); at += 5)
      std::printf("%cB%s\n", text[at + 1], text.substr(at + 2, 3).c_str());
    return 0;
  }
  if (command == "send" && !rest.empty()) {
    int status = 0;
    for (const std::string& file : rest) {
      const std::string name = std::filesystem::path(file).filename().string();
      const size_t dot = name.rfind('.');
      const std::string designation = dot == std::string::npos ? "" : name.substr(dot + 1);
      if (!ParseDesignation(designation)) {
        std::fprintf(stderr, "orvex-link: %s no es un archivo de módulo\n", file.c_str());
        status = kExitFailed;
        continue;
      }
      if (!link.SendBlock(port, file, designation)) status = Failed(link, "send " + file);
    }
    return status;
  }
  if (command == "receive" && rest.size() == 2) return done(link.ReceiveBlock(port, rest[1], rest[0]), "receive");
  if (command == "delete" && rest.size() == 1) return done(link.DeleteBlock(port, rest[0]), "delete");
  if (command == "erase" && rest.empty()) return done(link.EraseAll(port), "erase");
  if (command == "compress" && rest.empty()) return done(link.Compress(port), "compress");
  if (command == "run" && rest.empty()) return done(link.RunStop(port, kModeRun), "run");
  if (command == "stop" && rest.empty()) return done(link.RunStop(port, kModeStop), "stop");
  if (command == "status") return Status(link, port, rest);
  if (command == "force" && (rest.size() == 2 || rest.size() == 3)) {
    std::vector<OperandRef> operands;
    if (!ParseOperands({rest.begin(), rest.end() - 1}, operands) || operands.size() != 1) return Usage();
    // The force dialog's rules for a decimal value: 0 or 1 for a bit, 0..255
    // for a byte, a signed word, a counter's 0..999.
    const std::optional<ForceValue> value =
        ValidateForceText(operands[0].kind, DisplayFormat::Decimal, rest.back());
    if (!value) return UsageError("valor erróneo para " + OperandLabel(operands[0]) + ": " + rest.back());
    return done(link.Force({LinkOperandName(operands[0]), static_cast<double>(value->value)}, port), "force");
  }
  if (command == "s5d-dir" && rest.size() == 1) {
    std::string text;
    if (!link.ReadS5DDirectory(rest[0], text, kDirectoryCapacity)) return Failed(link, "s5d-dir");
    for (size_t at = 0; at + 5 <= text.size(); at += 5)
      std::printf("%cB%s\n", text[at + 1], text.substr(at + 2, 3).c_str());
    return 0;
  }
  if (command == "s5d-convert" && rest.size() == 3)
    return done(link.ConvertS5D(rest[0], rest[2], rest[1]), "s5d-convert");
  return Usage();
}

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
  struct sigaction action {};
  action.sa_handler = [](int) { orvex::interrupted = true; };
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return orvex::Run(argc, argv);
}
