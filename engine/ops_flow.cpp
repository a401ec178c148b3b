#include "engine/ops_flow.h"

#include <string>

namespace orvex {

namespace {

// A jump names its label without the colon, in at most six characters.
constexpr size_t kMaxLabelName = 6;

bool IsLabelJump(Op op) {
  switch (op) {
    case Op::SPA:
    case Op::SPB:
    case Op::SPZ:
    case Op::SPN:
    case Op::SPP:
    case Op::SPM:
    case Op::SPO:
      return true;
    default:
      return false;
  }
}

}  // namespace

void DecodeFlowStatement(Code& code, const StatementLine& line, const BlockRecord& block) {
  if (!IsLabelJump(code.op) || code.area != Area::Label || !line.operandAddress) return;
  const std::string& name = *line.operandAddress;
  if (name.size() > kMaxLabelName) {
    code.preparedError = kErrSyntax;
    return;
  }
  uint8_t error = kErrNone;
  code.prepared = static_cast<int16_t>(block.FindLabel(name + ":", error));
  code.preparedError = error;
}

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
