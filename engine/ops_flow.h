// Jumps, block calls, block ends, stops and the data-block statements.
//
// Every statement here checks its operand tokens first and then sets FirstQuery
// (the jumps as soon as both tokens are known to be present), so that the next
// query starts a new logic string.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

// Makes `callee` current from its line 1, remembering where to return to and the
// open data block. A call beyond PlcMemory::kMaxCallDepth frames sets error 17
// instead: a block that calls itself for ever is reported as the block stack's
// overflow, not left to exhaust memory.
inline void CallBlock(PlcMemory& m, const BlockRecord& callee) {
  if (m.callStack.size() >= PlcMemory::kMaxCallDepth) return Fail(m, kErrCallDepth);
  const BlockRecord& caller = *m.currentBlock;
  m.callStack.push_back(
      {caller.Type(), static_cast<uint8_t>(caller.Number()), m.currentLine, m.currentDb});
  m.currentBlock = &callee;
  m.currentLine = 1;
}

// Pops the innermost call frame: the caller continues after its call with its
// data block open again. False, with the frame gone, when the caller is no
// longer in the store.
bool PopFrame(PassContext& e);
// Returns from a block ended early; error 11 when its caller is gone.
void ReturnToCaller(PassContext& e);

// The block a call names: PB, FB, SB or OB and the low byte of the number. Sets
// error 1 for a number that does not convert and 11 for number 0 or a block that
// is not loaded.
inline const BlockRecord* CallTarget(PassContext& e, const Code& c, char type) {
  if (c.wholeError) {
    Fail(e.mem, kErrSyntax);
    return nullptr;
  }
  const int number = static_cast<uint8_t>(c.whole);
  const BlockRecord* block = number != 0 && e.store ? e.store->Find(type, number) : nullptr;
  if (!block) Fail(e.mem, kErrNoProgramBlock);
  return block;
}

// The type letter of a block-call area, 0 for any other area.
inline char CallType(Area area) {
  switch (area) {
    case Area::PB:
      return 'P';
    case Area::FB:
      return 'F';
    case Area::SB:
      return 'S';
    case Area::OB:
      return 'O';
    default:
      return 0;
  }
}

// SPA and SPB: a label jump or a block call. The label and the block are checked
// whether or not the jump is taken.
inline void JumpOrCall(PassContext& e, const Code& c, bool taken) {
  PlcMemory& m = e.mem;
  if (c.area == Area::Label) {
    if (c.resolvedError) return Fail(m, c.resolvedError);
    if (taken) m.currentLine = c.resolved;
  } else if (const char type = CallType(c.area)) {
    const BlockRecord* callee = CallTarget(e, c, type);
    if (callee && taken) CallBlock(m, *callee);
  } else {
    Fail(m, kErrSyntax);
  }
}

inline void ExecSPA(PassContext& e, const Code& c) {
  if (!HasBothTokens(c)) return Fail(e.mem, kErrSyntax);
  e.mem.firstQuery = 1;
  JumpOrCall(e, c, true);
}

// Jumps or calls on Rlo 1, and leaves Rlo 1 in any case, even after an error of
// the label or the block.
inline void ExecSPB(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasBothTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  JumpOrCall(e, c, m.rlo != 0);
  m.rlo = 1;
}

// SPZ, SPN, SPP, SPM, SPO: label jumps only, on the condition codes; Rlo stays.
inline void ConditionalJump(PassContext& e, const Code& c, bool holds) {
  PlcMemory& m = e.mem;
  if (!HasBothTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  if (c.area != Area::Label) return Fail(m, kErrSyntax);
  if (c.resolvedError) return Fail(m, c.resolvedError);
  if (holds) m.currentLine = c.resolved;
}

inline void ExecSPZ(PassContext& e, const Code& c) {
  ConditionalJump(e, c, e.mem.cc1 == 0 && e.mem.cc0 == 0);
}
inline void ExecSPN(PassContext& e, const Code& c) { ConditionalJump(e, c, e.mem.cc1 != e.mem.cc0); }
inline void ExecSPP(PassContext& e, const Code& c) {
  ConditionalJump(e, c, e.mem.cc1 == 1 && e.mem.cc0 == 0);
}
inline void ExecSPM(PassContext& e, const Code& c) {
  ConditionalJump(e, c, e.mem.cc1 == 0 && e.mem.cc0 == 1);
}
inline void ExecSPO(PassContext& e, const Code& c) { ConditionalJump(e, c, e.mem.ov == 1); }

// Accepted with one whole-number operand; it never jumps.
inline void ExecSPR(PassContext& e, const Code& c) {
  if (!HasOneToken(c) || c.wholeError) return Fail(e.mem, kErrSyntax);
  e.mem.firstQuery = 1;
}

// BE only marks the end: it must stand on one of the block's last two lines, and
// the block ends when the loop runs past its last line.
inline void ExecBE(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasNoTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  // CurrentLine is already the line after BE.
  if (m.currentLine < m.currentBlock->LineCount()) Fail(m, kErrSyntax);
}

// Ends the block early: a called block returns at once; the main block goes on
// with its last line, after which the cycle ends. Nothing happens on the block's
// last two lines.
inline void EndBlockEarly(PassContext& e) {
  PlcMemory& m = e.mem;
  if (m.currentLine >= m.currentBlock->LineCount()) return;
  if (m.callStack.empty())
    m.currentLine = m.currentBlock->LineCount();
  else
    ReturnToCaller(e);
}

inline void ExecBEA(PassContext& e, const Code& c) {
  if (!HasNoTokens(c)) return Fail(e.mem, kErrSyntax);
  e.mem.firstQuery = 1;
  EndBlockEarly(e);
}

// BEA on Rlo 1; Rlo is 1 afterwards.
inline void ExecBEB(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasNoTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  if (m.rlo) EndBlockEarly(e);
  m.rlo = 1;
}

// STP and STS: the pass runs to its end; the next engine tick stops the
// simulation without a message.
inline void StopAtPassEnd(PassContext& e, const Code& c) {
  if (!HasNoTokens(c)) return Fail(e.mem, kErrSyntax);
  e.mem.firstQuery = 1;
  e.mem.errorStop = true;
}
inline void ExecSTP(PassContext& e, const Code& c) { StopAtPassEnd(e, c); }
inline void ExecSTS(PassContext& e, const Code& c) { StopAtPassEnd(e, c); }

// A DB n opens data block 2..255 for the data-word operations; the block need not
// exist yet.
inline void ExecA(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (c.area != Area::DB || !c.hasAddress) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  int n;
  if (!OperandNumber(m, c, n)) return;
  if (n < 2 || n > 255) return Fail(m, kErrDbRange);
  m.currentDb = static_cast<int16_t>(n);
}

// E DB n creates data block n with Accu1 zero words (an existing block stays as
// it is), or deletes it when Accu1 is 0. The written number must be above 1, so
// E DB cannot follow B.
inline void ExecE(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (c.area != Area::DB || !c.hasAddress) return Fail(m, kErrSyntax);
  if (c.wholeError || c.whole <= 1) {
    m.indirectPending = 0;
    return Fail(m, kErrSyntax);
  }
  m.firstQuery = 1;
  int n;
  if (!OperandNumber(m, c, n)) return;
  if (m.accu1 == 0) {
    m.dataBlockList.Delete(n);
    return;
  }
  if (n > 255 || m.accu1 < 0 || m.accu1 > 255) return Fail(m, kErrDbRange);
  m.dataBlockList.Create(n, m.accu1);
}

}  // namespace orvex
