// The statements that only check their operand: NOP, BLD and the segment end.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

// The operands these statements accept are their rules in blocks/statements.def,
// which the fast path checks the same way (engine/straight_code.cpp).

// NOP, NOP 0 or NOP 1; anything else is a syntax error.
inline void ExecNOP(PassContext& e, const Code& c) {
  if (!FitsRule(c, RuleOf(Op::NOP))) Fail(e.mem, kErrSyntax);
}

// BLD 130, 131 or 255: changes nothing and clears a comment error of its line.
inline void ExecBLD(PassContext& e, const Code& c) {
  if (FitsRule(c, RuleOf(Op::BLD))) {
    e.mem.errorCode = kErrNone;
    return;
  }
  Fail(e.mem, kErrSyntax);
}

// ***, the segment end a printed listing closes every segment with: the
// controller runs it as BLD 255.
inline void ExecSegmentEnd(PassContext& e, const Code& c) {
  if (FitsRule(c, RuleOf(Op::SegmentEnd))) {
    e.mem.errorCode = kErrNone;
    return;
  }
  Fail(e.mem, kErrSyntax);
}

}  // namespace orvex
