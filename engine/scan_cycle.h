// The scan cycle: the steps of one cycle, which every runner of a program
// repeats in this order:
//   1. the main block is chosen: OB 1, else PB 1; without either the cycle does
//      nothing at all;
//   2. the time base advances the timers by one 50 ms tick (while there is a
//      timer list);
//   3. the pass begins at the main block's first line, or where the last pass
//      stopped (Start::Resume);
//   4. one pass runs (RunPass, which resets Rlo and FirstQuery at the main
//      block's end);
//   5. a restarting cycle leaves no call frames behind.
// A runner that is in RUN for every cycle it runs (the virtual controller, the
// tests' machine, the fuzz targets, the benchmarks) runs whole cycles. The
// simulation takes the steps one by one: its time base and its passes follow two
// clocks, StartRun makes the main block current once per run, and the RUN
// switch and the error stop decide whether a tick runs a pass.
#pragma once

#include <cstdint>

#include "blocks/block_store.h"
#include "engine/interpreter.h"
#include "platform/host.h"

namespace orvex {

// OB 1, else PB 1; null without a store or without either block.
const BlockRecord* FindMainBlock(const BlockStore* store);

class ScanCycle {
 public:
  enum class Start : uint8_t {
    // A pass that stopped inside the program (step mode, a breakpoint, a
    // runaway statement) goes on where it stopped; after a pass that reached the
    // main block's end the next begins at its first line.
    Resume,
    // Every cycle from the main block's first line with an empty call stack: a
    // pass that stopped early (a statement error stopped the controller) is
    // abandoned, not resumed.
    Restart,
  };
  // Whether the timers advance in a cycle: Hold runs a pass without virtual
  // time (a test's Cycle, a benchmark that compares with code without timers).
  enum class TimeBase : uint8_t { Tick, Hold };

  explicit ScanCycle(PassContext& pass, Start start = Start::Resume) : pass_(pass), start_(start) {}

  // Steps 1 to 5, in RUN: SimulationRunning is set for the pass. False, having
  // changed nothing, when the store holds no main block.
  bool Run(Host& host, TimeBase timeBase = TimeBase::Tick);

  // Step 2 alone.
  void TickTimeBase();
  // Steps 3 to 5 for a given block from its first line, as a restarting cycle
  // runs its main block; the simulation's start-up block OB 21 runs so.
  void RunFromTop(const BlockRecord& block, Host& host);
  // Step 4 alone: the pass from the current block and ResumeLine, for the
  // simulation, which keeps the block and the RUN state itself.
  void Pass(Host& host) { RunPass(pass_, host); }

 private:
  PassContext& pass_;
  Start start_;
};

}  // namespace orvex
