// The statements that only check their operand: NOP, BLD and the segment end.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

// NOP, NOP 0 or NOP 1; anything else is a syntax error.
inline void ExecNOP(PassContext& e, const Code& c) {
  if (HasNoTokens(c)) return;
  if (c.hasAddress || c.wholeError || (c.whole != 0 && c.whole != 1)) Fail(e.mem, kErrSyntax);
}

// BLD 130, 131 or 255: changes nothing and clears a comment error of its line.
inline void ExecBLD(PassContext& e, const Code& c) {
  if (HasOneToken(c) && !c.wholeError && (c.whole == 130 || c.whole == 131 || c.whole == 255)) {
    e.mem.errorCode = kErrNone;
    return;
  }
  Fail(e.mem, kErrSyntax);
}

// ***, the segment end a printed listing closes every segment with: the
// controller runs it as BLD 255.
inline void ExecSegmentEnd(PassContext& e, const Code& c) {
  if (HasNoTokens(c)) {
    e.mem.errorCode = kErrNone;
    return;
  }
  Fail(e.mem, kErrSyntax);
}

}  // namespace orvex
