// The virtual controller's scan cycle, run by our own interpreter: every 50 ms
// in RUN, OB 1 (or PB 1 without an OB 1) runs on the controller's memory.
//
// This is the only file of the link that uses the engine's run-time pieces
// (PlcMemory, BlockStore, the scan cycle, Host).
#pragma once

#include <memory>
#include <string>

#include "plc/virtual_plc.h"

namespace orvex {

class PlcEngine {
 public:
  explicit PlcEngine(VirtualPlc& plc);
  ~PlcEngine();
  PlcEngine(const PlcEngine&) = delete;
  PlcEngine& operator=(const PlcEngine&) = delete;

  // One cycle: advances the timers and, in RUN, runs the main block with the
  // inputs, flags, counters and data words of the controller's memory, writing
  // outputs, flags, timers, counters and data words back. A statement error
  // switches the controller to STOP and is kept in LastError.
  void Cycle();
  std::string LastError() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace orvex
