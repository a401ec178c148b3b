#include "engine/ops_flow.h"

#include <string>

namespace orvex {

bool PopFrame(PassContext& e) {
  PlcMemory& m = e.mem;
  const CallFrame frame = m.callStack.back();
  m.callStack.pop_back();
  const BlockRecord* caller = e.store ? e.store->Find(frame.blockType, frame.blockNumber) : nullptr;
  // The caller was current when the frame was pushed; it can only be missing if
  // the store was rebuilt under a running program.
  if (!caller) return false;
  m.currentBlock = caller;
  m.currentLine = frame.returnLine;
  m.currentDb = frame.savedDb;
  return true;
}

void ReturnToCaller(PassContext& e) {
  if (!PopFrame(e)) Fail(e.mem, kErrNoProgramBlock);
}

}  // namespace orvex
