// Bit logic and nesting: queries, brackets, assignments, set and reset.
// Included by the interpreter's dispatch; each Exec function runs one decoded
// statement against the memory and sets errorCode on failure.
//
// A logic string starts with a first query (FirstQuery 1), whose bit replaces Rlo;
// later queries combine with Rlo. =, S and R end the string. Brackets and the
// OR of AND groups (O without operand) save Rlo on NestingStack.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"
#include "engine/timers.h"

namespace orvex {

namespace bit {

inline bool InBits(int bit) { return static_cast<unsigned>(bit) <= 7; }
inline bool InRange(int n, int last) { return static_cast<unsigned>(n) <= static_cast<unsigned>(last); }

// The byte that holds bit operand E, A or M byte.bit, or null after reporting the
// area's range error. T, Z and unknown areas are no byte operands: error 1.
inline uint8_t* OperandByte(PlcMemory& m, Area area, int byte, int bit) {
  switch (area) {
    case Area::E:
      if (InRange(byte, 127) && InBits(bit)) return &m.inputImage[static_cast<size_t>(byte)];
      Fail(m, kErrIoRange);
      return nullptr;
    case Area::A:
      if (InRange(byte, 127) && InBits(bit)) return &m.outputImage[static_cast<size_t>(byte)];
      Fail(m, kErrIoRange);
      return nullptr;
    case Area::M:
      if (InRange(byte, 255) && InBits(bit)) return &m.flagArea[static_cast<size_t>(byte)];
      Fail(m, kErrFlagRange);
      return nullptr;
    default:
      Fail(m, kErrSyntax);
      return nullptr;
  }
}

// Reads the operand bit of a query into ScanBit. A rejected operand reports its
// error and leaves ScanBit as it was.
inline void Scan(PlcMemory& m, const Code& c) {
  if (!HasBothTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  int byte;
  int bit;
  if (!OperandBit(m, c, byte, bit)) return;
  switch (c.area) {
    case Area::T:  // the bit part of a timer or counter query is ignored
      if (InRange(byte, 127))
        m.scanBit = TimerOutput(m, byte);
      else
        Fail(m, kErrTimerRange);
      return;
    case Area::Z:
      if (InRange(byte, 127))
        m.scanBit = CounterOutput(m.counterTable[static_cast<size_t>(byte)]);
      else
        Fail(m, kErrCounterRange);
      return;
    default:
      if (const uint8_t* p = OperandByte(m, c.area, byte, bit)) m.scanBit = TestBit(*p, bit) ? 1 : 0;
  }
}

// U, UN, O, ON with an operand. The bit is combined even when the operand was
// rejected: the statement's error stops the simulation anyway. An OR query also
// resolves a pending "O": the AND group saved before it is ORed in.
template <bool kOr, bool kNegate>
inline void Query(PlcMemory& m, const Code& c) {
  Scan(m, c);
  const uint8_t b = kNegate ? m.scanBit ^ 1 : m.scanBit;
  if (m.firstQuery)
    m.rlo = b;
  else
    m.rlo = kOr ? (m.rlo | b) : (m.rlo & b);
  if (kOr && PopPendingOr(m)) m.rlo |= m.scanBit;
  m.firstQuery = 0;
}

// Every push is bounded: a program that opens brackets without closing them
// fails with error 1 instead of growing the stack from cycle to cycle. A refused
// push changes nothing else.
inline bool Push(PlcMemory& m, char k0, char k1, uint8_t savedRlo) {
  if (m.nestingStack.size() >= PlcMemory::kMaxNesting) {
    Fail(m, kErrSyntax);
    return false;
  }
  NestingEntry entry;
  entry.kind[0] = k0;
  entry.kind[1] = k1;
  entry.savedRlo = savedRlo;
  m.nestingStack.push_back(entry);
  return true;
}

// U( and O(: a bracket at the start of a logic string saves the neutral value
// of its combination (1 for AND, 0 for OR), so that ) leaves the bracket's result.
inline void Open(PlcMemory& m, const Code& c, char kind, uint8_t neutral) {
  if (!HasNoTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  if (m.firstQuery) {
    Push(m, kind, '(', neutral);
  } else if (Push(m, kind, '(', m.rlo)) {
    m.firstQuery = 1;
  }
}

// Steps shared by =, S and R: the tokens, the end of the logic string with a
// pending "O" resolved, and the conversion of the address. False when the
// statement stops here (the error is set).
inline bool BeginOutput(PlcMemory& m, const Code& c, int& byte, int& bit) {
  if (!HasBothTokens(c)) {
    Fail(m, kErrSyntax);
    return false;
  }
  m.firstQuery = 1;
  if (PopPendingOr(m)) m.rlo |= m.scanBit;
  return OperandBit(m, c, byte, bit);
}

// A timer or counter number of S or R: 0..127, else `rangeError`; the bit part
// must be 0.
inline bool TimerCounterNumber(PlcMemory& m, int n, int bit, uint8_t rangeError) {
  if (!InRange(n, 127)) {
    Fail(m, rangeError);
    return false;
  }
  if (bit != 0) {
    Fail(m, kErrSyntax);
    return false;
  }
  return true;
}

}  // namespace bit

inline void ExecU(Engine& e, const Code& c) { bit::Query<false, false>(e.mem, c); }
inline void ExecUN(Engine& e, const Code& c) { bit::Query<false, true>(e.mem, c); }
inline void ExecON(Engine& e, const Code& c) { bit::Query<true, true>(e.mem, c); }

// O with an operand is an OR query; O alone closes an AND group: it is saved as a
// pending "O" and the next AND group starts a new logic string. A group closed
// while an earlier one is still pending is ORed into it first, so that any number
// of AND groups OR together and one pending entry remains for the output to
// resolve (instead of one stale entry per extra group).
inline void ExecO(Engine& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (HasNoTokens(c)) {
    if (PopPendingOr(m)) m.rlo |= m.scanBit;
    if (bit::Push(m, 'O', 0, m.rlo)) m.firstQuery = 1;
    return;
  }
  bit::Query<true, false>(m, c);
}

inline void ExecOpenAnd(Engine& e, const Code& c) { bit::Open(e.mem, c, 'U', 1); }
inline void ExecOpenOr(Engine& e, const Code& c) { bit::Open(e.mem, c, 'O', 0); }

// ): combines the bracket's result with the RLO saved by its U( or O(. A pending
// "O" on top (an AND group that no query resolved inside the bracket) is dropped
// and reported like a missing bracket.
inline void ExecClose(Engine& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasNoTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  m.firstQuery = 0;
  if (m.nestingStack.empty()) {
    Fail(m, kErrNoOpenBracket);
    return;
  }
  const NestingEntry top = m.nestingStack.back();
  m.nestingStack.pop_back();
  if (top.kind[1] == '(' && top.kind[0] == 'U')
    m.rlo &= top.savedRlo;
  else if (top.kind[1] == '(' && top.kind[0] == 'O')
    m.rlo |= top.savedRlo;
  else
    Fail(m, kErrNoOpenBracket);
}

inline void ExecAssign(Engine& e, const Code& c) {
  PlcMemory& m = e.mem;
  int byte;
  int b;
  if (!bit::BeginOutput(m, c, byte, b)) return;
  if (uint8_t* p = bit::OperandByte(m, c.area, byte, b)) WriteBit(*p, b, m.rlo);
}

inline void ExecS(Engine& e, const Code& c) {
  PlcMemory& m = e.mem;
  int byte;
  int b;
  if (!bit::BeginOutput(m, c, byte, b)) return;
  if (c.area == Area::Z) {
    if (bit::TimerCounterNumber(m, byte, b, kErrCounterRange)) SetCounter(m, byte);
    return;
  }
  uint8_t* p = bit::OperandByte(m, c.area, byte, b);
  if (p && m.rlo) WriteBit(*p, b, 1);
}

inline void ExecR(Engine& e, const Code& c) {
  PlcMemory& m = e.mem;
  int byte;
  int b;
  if (!bit::BeginOutput(m, c, byte, b)) return;
  if (c.area == Area::T) {
    if (bit::TimerCounterNumber(m, byte, b, kErrTimerRange)) ResetTimer(m, byte);
    return;
  }
  if (c.area == Area::Z) {
    if (bit::TimerCounterNumber(m, byte, b, kErrCounterRange)) ResetCounter(m, byte);
    return;
  }
  uint8_t* p = bit::OperandByte(m, c.area, byte, b);
  if (p && m.rlo) WriteBit(*p, b, 0);
}

}  // namespace orvex
