// Helpers shared by the operation families (engine/ops_*.h): the operand checks
// every family makes and the conversion of operand numbers with indirect
// substitution. The families are included by the interpreter's dispatch; each
// Exec function runs one decoded statement against the memory and sets
// errorCode on failure.
#pragma once

#include <array>
#include <type_traits>

#include "blocks/block_store.h"
#include "blocks/code.h"
#include "memory/plc_memory.h"

namespace orvex {

struct PassContext;


inline void Fail(PlcMemory& m, uint8_t error) { m.errorCode = error; }

// The bytes of a direct operand's area (Code::direct: 0 E, 1 A, 2 M; decoding never
// gives 3, which the table maps to the flags only to stay total), taken from a
// table rather than chosen by branches: the areas of a program's operands follow
// no pattern that a branch predictor could learn.
using ByteArea = std::array<uint8_t, PlcMemory::kImageBytes>;
static_assert(std::is_same_v<ByteArea, decltype(PlcMemory::flagArea)>);
inline constexpr ByteArea PlcMemory::*kDirectAreas[4] = {&PlcMemory::inputImage, &PlcMemory::outputImage,
                                                         &PlcMemory::flagArea, &PlcMemory::flagArea};
static_assert(DirectIndex(Storage::Input) == 0 && DirectIndex(Storage::Output) == 1 &&
              DirectIndex(Storage::Flags) == 2);
inline uint8_t* DirectAreaBytes(PlcMemory& m, const Code& c) {
  return (m.*kDirectAreas[c.direct & Code::kDirectArea]).data();
}

// The operand number of the statement: the written whole number, or, after B, the
// fetched byte (the written number must then be 0). Sets error 1 and answers false
// when the number cannot be used. Always consumes IndirectPending.
inline bool OperandNumber(PlcMemory& m, const Code& c, int& n) {
  if (m.indirectPending) {
    m.indirectPending = 0;
    if (c.wholeError || c.whole != 0) {
      Fail(m, kErrSyntax);
      return false;
    }
    n = m.indirectLow;
    return true;
  }
  if (c.wholeError) {
    Fail(m, kErrSyntax);
    return false;
  }
  n = c.whole;
  return true;
}

// The same for bit addresses: after B the written address must be 0.0 and the bit
// is IndirectHigh modulo 8.
inline bool OperandBit(PlcMemory& m, const Code& c, int& byte, int& bit) {
  if (m.indirectPending) {
    m.indirectPending = 0;
    if (c.bitError || c.byteNumber != 0 || c.bitNumber != 0) {
      Fail(m, kErrSyntax);
      return false;
    }
    byte = m.indirectLow;
    bit = m.indirectHigh % 8;
    return true;
  }
  if (c.bitError) {
    Fail(m, kErrSyntax);
    return false;
  }
  byte = c.byteNumber;
  bit = c.bitNumber;
  return true;
}

// Resolves a pending "O" entry: pops it and puts its saved RLO into ScanBit.
// Answers false, changing nothing, when the top entry is not a pending "O".
inline bool PopPendingOr(PlcMemory& m) {
  if (m.nestingStack.empty()) return false;
  const NestingEntry& top = m.nestingStack.back();
  if (top.kind != NestingKind::PendingOr) return false;
  m.scanBit = top.savedRlo;
  m.nestingStack.pop_back();
  return true;
}

}  // namespace orvex
