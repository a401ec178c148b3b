#include "engine/ops_flow.h"

#include <string>

namespace orvex {

void ReturnToCaller(Engine& e) {
  PlcMemory& m = e.mem;
  const CallFrame frame = m.callStack.back();
  m.callStack.pop_back();
  const BlockRecord* caller = e.store ? e.store->Find(frame.blockType, frame.blockNumber) : nullptr;
  // The caller was current when the frame was pushed; it can only be missing if
  // the store was rebuilt under a running program.
  if (!caller) return Fail(m, kErrNoProgramBlock);
  m.currentBlock = caller;
  m.currentLine = frame.returnLine;
  m.currentDb = frame.savedDb;
}

}  // namespace orvex
