#include "support/program.h"

namespace orvex::test {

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

void Machine::Cycle() {
  const BlockRecord* main = store.Find('O', 1);
  if (!main) main = store.Find('P', 1);
  if (mem.resumeLine == 1 && mem.callStack.empty()) mem.currentBlock = main;
  mem.simulationRunning = 1;
  RunPass(engine, host);
}

}  // namespace orvex::test
