/*
 * Runs controller cycles on the caller's PassContext, whose memory carries block, resume line and
 * call stack between cycles.
 */
#include "engine/scan_cycle.h"

#include "engine/timers.h"

namespace orvex {

const BlockRecord* FindMainBlock(const BlockStore* store) {
  if (!store) return nullptr;
  if (const BlockRecord* ob1 = store->Find('O', 1)) return ob1;
  return store->Find('P', 1);
}

void ScanCycle::TickTimeBase() {
  if (pass_.mem.timerListExists) TimeBaseTick(pass_.mem);
}

void ScanCycle::RunFromTop(const BlockRecord& block, Host& host) {
  PlcMemory& m = pass_.mem;
  m.callStack.clear();
  m.currentBlock = &block;
  m.resumeLine = 1;
  RunPass(pass_, host);
  m.callStack.clear();
}

bool ScanCycle::Run(Host& host, TimeBase timeBase) {
  const BlockRecord* main = FindMainBlock(pass_.store);
  if (!main) return false;
  if (timeBase == TimeBase::Tick) TickTimeBase();
  PlcMemory& m = pass_.mem;
  m.simulationRunning = true;
  if (start_ == Start::Restart) {
    RunFromTop(*main, host);
  } else {
    if (m.resumeLine == 1 && m.callStack.empty()) m.currentBlock = main;
    RunPass(pass_, host);
  }
  // True means a main block was found, not that the pass reached its end.
  return true;
}

}  // namespace orvex
