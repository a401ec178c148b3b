// Small fixtures for engine tests: a store built from statement-list text, a host
// that records every message box, and a runner that executes a main block.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "platform/host.h"
#include "engine/interpreter.h"
#include "engine/scan_cycle.h"
#include "memory/plc_memory.h"

namespace orvex::test {

struct Box {
  std::string text;
  std::string caption;
  unsigned style = 0;
};

class RecordingHost : public Host {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override {
    boxes.push_back({std::string(text), std::string(caption), style});
    if (!answers.empty()) {
      const int a = answers.front();
      answers.erase(answers.begin());
      return a;
    }
    return mb::DefaultAnswer(style);
  }
  void Beep() override { ++beeps; }
  void StepModeChanged(bool on) override { ++(on ? stepOpened : stepClosed); }
  void StateChanged() override { ++stateChanges; }

  std::vector<Box> boxes;
  std::vector<int> answers;
  int stateChanges = 0;
  int beeps = 0;
  int stepOpened = 0;
  int stepClosed = 0;
};

// The statement errors a host was shown, each as "number block:line" (for example
// "14 PB3:1"), separated by blanks; boxes of other kinds appear as their caption.
std::string ErrorSummary(const RecordingHost& host);
// The same, shorter, for tests inside one block: "error@line", for example "2@1".
std::string Errors(const RecordingHost& host);

// Lines joined by "\n" parsed as a block.
std::unique_ptr<BlockRecord> MakeBlock(char type, int number, const std::string& text);

// A memory with a store holding the given blocks, run cycle by cycle through the
// engine's scan cycle (resuming a pass that stopped inside the program).
class Machine {
 public:
  Machine();
  void Add(char type, int number, const std::string& text);
  // OB 1 from the text; answers this for chaining.
  Machine& Main(const std::string& text);
  // One pass of the main block (OB 1, else PB 1) from its first line.
  void Cycle();
  void Cycles(int n) {
    for (int i = 0; i < n; ++i) Cycle();
  }
  // One 50 ms tick of virtual time: the time base advances the timers, then a pass.
  void Tick();
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  PlcMemory mem;
  BlockStore store;
  RecordingHost host;
  PassContext engine{mem, &store};
  ScanCycle scan{engine};
};

}  // namespace orvex::test
