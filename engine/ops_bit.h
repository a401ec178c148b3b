// Bit logic and nesting: queries, brackets, assignments, set and reset.
//
// A logic string starts with a first query (FirstQuery 1), whose bit replaces Rlo;
// later queries combine with Rlo. =, S and R end the string. Brackets and the
// OR of AND groups (O without operand) save Rlo on NestingStack.
//
// The inline functions here are the paths that a correct program takes; the
// checks of the other cases live in engine/ops_bit.cpp.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

namespace bit {

// The byte of a direct operand (found in range at decode, Code::direct) as written.
inline uint8_t& DirectByte(PlcMemory& m, const Code& c) {
  return DirectAreaBytes(m, c)[static_cast<size_t>(c.byteNumber)];
}

// Reads the operand bit of a query into ScanBit with every check; a rejected
// operand reports its error and leaves ScanBit as it was.
void ScanChecked(PlcMemory& m, const Code& c);

// U, UN, O and ON with an operand share one body, told apart by data: the bit,
// inverted for UN and ON, replaces Rlo as the first query of a logic string and is
// ANDed (U, UN) or ORed (O, ON) into it otherwise. The bit is combined even when
// the operand was rejected: the statement's error stops the simulation anyway. An
// OR query also resolves a pending "O": the AND group saved before it is ORed in.
inline void Query(PlcMemory& m, const Code& c) {
  if (c.direct && !m.indirectPending) [[likely]]
    m.scanBit = static_cast<uint8_t>((DirectByte(m, c) >> c.bitNumber) & 1);
  else
    ScanChecked(m, c);
  const bool negate = c.op == Op::UN || c.op == Op::ON;
  const bool orQuery = c.op == Op::O || c.op == Op::ON;
  const auto b = static_cast<uint8_t>(m.scanBit ^ negate);
  const uint8_t combined = orQuery ? (m.rlo | b) : (m.rlo & b);
  m.rlo = m.firstQuery ? b : combined;
  if (orQuery && PopPendingOr(m)) m.rlo |= m.scanBit;
  m.firstQuery = 0;
}

// Pushes an entry on NestingStack. Every push is bounded: a program that opens
// brackets without closing them fails with error 1 instead of growing the stack
// from cycle to cycle. A refused push changes nothing else.
inline bool Push(PlcMemory& m, NestingKind kind, uint8_t savedRlo) {
  if (m.nestingStack.size() >= PlcMemory::kMaxNesting) [[unlikely]] {
    Fail(m, kErrSyntax);
    return false;
  }
  NestingEntry entry;
  entry.kind = kind;
  entry.savedRlo = savedRlo;
  m.nestingStack.push_back(entry);
  return true;
}

// U( and O(: a bracket at the start of a logic string saves the neutral value
// of its combination (1 for AND, 0 for OR), so that ) leaves the bracket's result.
inline void Open(PlcMemory& m, const Code& c, NestingKind kind, uint8_t neutral) {
  if (!HasNoTokens(c)) return Fail(m, kErrSyntax);
  if (m.firstQuery) {
    Push(m, kind, neutral);
  } else if (Push(m, kind, m.rlo)) {
    m.firstQuery = 1;
  }
}

// =, S and R on a direct operand, one body for the three: = writes Rlo into the
// bit, S sets it and R clears it when Rlo is 1. The output ends the logic string
// and resolves a pending "O" first.
inline void DirectOutput(PlcMemory& m, const Code& c) {
  m.firstQuery = 1;
  if (PopPendingOr(m)) m.rlo |= m.scanBit;
  uint8_t& byte = DirectByte(m, c);
  const auto mask = static_cast<uint8_t>(1u << c.bitNumber);
  const uint8_t r = m.rlo ? mask : 0;
  const uint8_t clear = c.op == Op::Assign ? mask : c.op == Op::R ? r : 0;
  const uint8_t set = c.op == Op::R ? 0 : r;
  byte = static_cast<uint8_t>((byte & ~clear) | set);
}

// =, S and R with every check; S and R also reach the counters and timers.
void OutputChecked(PlcMemory& m, const Code& c);

// =, S and R share one body, told apart by the operation.
inline void Output(PlcMemory& m, const Code& c) {
  if (c.direct && !m.indirectPending) [[likely]]
    return DirectOutput(m, c);
  OutputChecked(m, c);
}

// O with an operand is an OR query; O alone closes an AND group: it is saved as a
// pending "O" and the next AND group starts a new logic string. A group closed
// while an earlier one is still pending is ORed into it first, so that any number
// of AND groups OR together and one pending entry remains for the output to
// resolve (instead of one stale entry per extra group).
inline void CloseAndGroup(PlcMemory& m) {
  if (PopPendingOr(m)) m.rlo |= m.scanBit;
  if (Push(m, NestingKind::PendingOr, m.rlo)) m.firstQuery = 1;
}

// ): combines the bracket's result with the RLO saved by its U( or O(. A pending
// "O" on top (an AND group that no query resolved inside the bracket) is dropped
// and reported like a missing bracket.
inline void Close(PlcMemory& m, const Code& c) {
  if (!HasNoTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 0;
  if (m.nestingStack.empty()) return Fail(m, kErrNoOpenBracket);
  const NestingEntry top = m.nestingStack.back();
  m.nestingStack.pop_back();
  if (top.kind == NestingKind::OpenAnd)
    m.rlo &= top.savedRlo;
  else if (top.kind == NestingKind::OpenOr)
    m.rlo |= top.savedRlo;
  else
    Fail(m, kErrNoOpenBracket);
}

// The family's entry for the interpreter's dispatch: the statements of a logic
// string follow each other in no fixed order, and a few compares on the operation
// are predicted far better than a jump through a table per operation. Inlined
// into the execution loop by force: as a call, it costs the loop a good part of
// its rate (bench/NOTES.md).
[[gnu::always_inline]] inline void Run(PlcMemory& m, const Code& c) {
  const Op op = c.op;
  if (op == Op::U || op == Op::UN || op == Op::ON || (op == Op::O && !HasNoTokens(c)))
    return Query(m, c);
  if (op == Op::Assign || op == Op::S || op == Op::R) return Output(m, c);
  if (op == Op::OpenAnd) return Open(m, c, NestingKind::OpenAnd, 1);
  if (op == Op::OpenOr) return Open(m, c, NestingKind::OpenOr, 0);
  if (op == Op::Close) return Close(m, c);
  CloseAndGroup(m);
}

}  // namespace bit

}  // namespace orvex
