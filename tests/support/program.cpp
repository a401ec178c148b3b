/*
 * Turns the message boxes caught by a RecordingHost into short strings that a test can compare,
 * and runs blocks parsed from text on a Machine. Add or Main fills the store, Cycle or Tick then
 * runs a pass, and the errors collect in the host.
 */
#include "support/program.h"

#include <cstdlib>

#include <regex>

namespace orvex::test {

std::string ErrorSummary(const RecordingHost& host) {
  static const std::regex kCaption("Error (\\d+) en línea nº: (\\d+) del módulo (\\w+)");
  std::string out;
  for (const Box& box : host.boxes) {
    if (!out.empty()) out += ' ';
    std::smatch match;
    if (std::regex_match(box.caption, match, kCaption))
      out += match[1].str() + ' ' + match[3].str() + ':' + match[2].str();
    else
      out += box.caption;
  }
  return out;
}

std::string Errors(const RecordingHost& host) {
  std::string out;
  for (const Box& b : host.boxes) {
    if (!out.empty()) out += ' ';
    const size_t at = b.caption.find(": ");
    // atoi stops at the first character that is no digit, so text after a number is ignored.
    out += std::to_string(std::atoi(b.caption.c_str() + 6)) + '@' +
           std::to_string(at == std::string::npos ? 0 : std::atoi(b.caption.c_str() + at + 2));
  }
  return out;
}

std::unique_ptr<BlockRecord> MakeBlock(char type, int number, const std::string& text) {
  ParseOptions options;
  return std::make_unique<BlockRecord>(type, static_cast<int16_t>(number),
                                       ParseBlockText(text, options));
}

Machine::Machine() {
  mem.ResetAll();
  mem.timerListExists = true;
}

void Machine::Add(char type, int number, const std::string& text) {
  store.Register(MakeBlock(type, number, text));
}

Machine& Machine::Main(const std::string& text) {
  Add('O', 1, text);
  return *this;
}

void Machine::Cycle() { scan.Run(host, ScanCycle::TimeBase::Hold); }

void Machine::Tick() { scan.Run(host); }

}  // namespace orvex::test
