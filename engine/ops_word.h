// Loads, transfers, fixed-point arithmetic and comparison, word logic, shifts.
//
// Values are 16-bit two's-complement words. Only arithmetic, comparison and word
// logic write the condition codes Cc1, Cc0 and Ov.
#pragma once

#include <cstdint>

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

namespace word {

inline bool InRange(int n, int last) { return static_cast<unsigned>(n) <= static_cast<unsigned>(last); }

// The statement's operand number (with indirect substitution) checked against
// 0..last; a number outside reports `rangeError`.
inline bool Number(PlcMemory& m, const Code& c, int last, uint8_t rangeError, int& n) {
  if (!OperandNumber(m, c, n)) return false;
  if (InRange(n, last)) return true;
  Fail(m, rangeError);
  return false;
}

inline void SetCc(PlcMemory& m, uint8_t cc1, uint8_t cc0, uint8_t ov) {
  m.cc1 = cc1;
  m.cc0 = cc0;
  m.ov = ov;
}

// The condition codes of an exact sum or difference s; Accu1 keeps its low 16 bits.
inline void ArithmeticResult(PlcMemory& m, int32_t s) {
  m.accu1 = static_cast<int16_t>(static_cast<uint16_t>(s));
  if (s < -32768)
    SetCc(m, 1, 0, 1);
  else if (s < 0)
    SetCc(m, 0, 1, 0);
  else if (s == 0)
    SetCc(m, 0, 0, 0);
  else if (s > 32767)
    SetCc(m, 0, 1, 1);
  else
    SetCc(m, 1, 0, 0);
}

// Accu2 against Accu1: the comparison's truth is the new Rlo, and a following
// query combines with it.
template <typename Compare>
inline void Comparison(PlcMemory& m, const Code& c, Compare compare) {
  if (!HasNoTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  const int16_t a2 = m.accu2;
  const int16_t a1 = m.accu1;
  m.rlo = compare(a2, a1) ? 1 : 0;
  m.firstQuery = 0;
  SetCc(m, a2 > a1 ? 1 : 0, a2 < a1 ? 1 : 0, 0);
}

template <typename Combine>
inline void WordLogic(PlcMemory& m, const Code& c, Combine combine) {
  if (!HasNoTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  const uint16_t r = combine(static_cast<uint16_t>(m.accu2), static_cast<uint16_t>(m.accu1));
  m.accu1 = static_cast<int16_t>(r);
  SetCc(m, r != 0 ? 1 : 0, 0, 0);
}

// The count of SLW, SRW, D and I: the statement's single token, 0..last, else 9.
inline bool Count(PlcMemory& m, const Code& c, int last, int& n) {
  if (c.hasAddress) {
    Fail(m, kErrSyntax);
    return false;
  }
  return Number(m, c, last, kErrConstantRange, n);
}

inline void Load(PlcMemory& m, int16_t value) {
  m.accu2 = m.accu1;
  m.accu1 = value;
}

inline uint16_t Low(int16_t v) { return static_cast<uint16_t>(v) & 0xFF; }
inline uint16_t High(int16_t v) { return static_cast<uint16_t>(v) >> 8; }

// L and T with every check (engine/ops_word.cpp).
void LoadChecked(PlcMemory& m, const Code& c);
void TransferChecked(PlcMemory& m, const Code& c);

// L of a direct operand: a byte, a big-endian word or a constant, told apart by
// data so that the loads of a program do not branch on their areas.
inline void DirectLoad(PlcMemory& m, const Code& c) {
  const unsigned q = c.direct;
  const bool constant = (q & Code::kDirectConstant) != 0;
  const bool isWord = (q & Code::kDirectWord) != 0;
  const size_t n = constant ? 0 : static_cast<size_t>(c.whole);
  const uint8_t* bytes = DirectAreaBytes(m, c);
  const unsigned high = bytes[n];
  const unsigned low = bytes[n + (isWord ? 1 : 0)];
  const auto memory = static_cast<int16_t>(isWord ? (high << 8 | low) : high);
  m.accu2 = m.accu1;
  m.accu1 = constant ? static_cast<int16_t>(c.resolved) : memory;
}

// T to a direct operand: a byte takes the low byte of Accu1, a word both bytes,
// high byte first. A byte is written twice, the second time with its final value.
inline void DirectTransfer(PlcMemory& m, const Code& c) {
  const unsigned q = c.direct;
  const bool isWord = (q & Code::kDirectWord) != 0;
  const auto a = static_cast<uint16_t>(m.accu1);
  const auto n = static_cast<size_t>(c.whole);
  uint8_t* bytes = DirectAreaBytes(m, c);
  bytes[n] = static_cast<uint8_t>(isWord ? a >> 8 : a);
  bytes[n + (isWord ? 1 : 0)] = static_cast<uint8_t>(a);
}

}  // namespace word

namespace word {

// L: Accu2 := Accu1, Accu1 := the operand. A rejected operand leaves both
// accumulators, except for Z, KY and KC, which copy Accu1 into Accu2 first.
inline void RunLoad(PlcMemory& m, const Code& c) {
  if (c.direct && !m.indirectPending) [[likely]]
    return DirectLoad(m, c);
  LoadChecked(m, c);
}

// T: the operand := Accu1 (bytes take its low byte); the accumulators stay.
inline void RunTransfer(PlcMemory& m, const Code& c) {
  if (c.direct && !m.indirectPending) [[likely]]
    return DirectTransfer(m, c);
  TransferChecked(m, c);
}

}  // namespace word

inline void ExecAddF(PassContext& e, const Code& c) {
  if (!HasNoTokens(c)) return Fail(e.mem, kErrSyntax);
  word::ArithmeticResult(e.mem, int32_t{e.mem.accu1} + int32_t{e.mem.accu2});
}

inline void ExecSubF(PassContext& e, const Code& c) {
  if (!HasNoTokens(c)) return Fail(e.mem, kErrSyntax);
  word::ArithmeticResult(e.mem, int32_t{e.mem.accu2} - int32_t{e.mem.accu1});
}

inline void ExecEqF(PassContext& e, const Code& c) {
  word::Comparison(e.mem, c, [](int16_t a2, int16_t a1) { return a2 == a1; });
}
inline void ExecNeF(PassContext& e, const Code& c) {
  word::Comparison(e.mem, c, [](int16_t a2, int16_t a1) { return a2 != a1; });
}
inline void ExecGtF(PassContext& e, const Code& c) {
  word::Comparison(e.mem, c, [](int16_t a2, int16_t a1) { return a2 > a1; });
}
inline void ExecGeF(PassContext& e, const Code& c) {
  word::Comparison(e.mem, c, [](int16_t a2, int16_t a1) { return a2 >= a1; });
}
inline void ExecLtF(PassContext& e, const Code& c) {
  word::Comparison(e.mem, c, [](int16_t a2, int16_t a1) { return a2 < a1; });
}
inline void ExecLeF(PassContext& e, const Code& c) {
  word::Comparison(e.mem, c, [](int16_t a2, int16_t a1) { return a2 <= a1; });
}

inline void ExecUW(PassContext& e, const Code& c) {
  word::WordLogic(e.mem, c, [](uint16_t a2, uint16_t a1) { return static_cast<uint16_t>(a2 & a1); });
}
inline void ExecOW(PassContext& e, const Code& c) {
  word::WordLogic(e.mem, c, [](uint16_t a2, uint16_t a1) { return static_cast<uint16_t>(a2 | a1); });
}
inline void ExecXOW(PassContext& e, const Code& c) {
  word::WordLogic(e.mem, c, [](uint16_t a2, uint16_t a1) { return static_cast<uint16_t>(a2 ^ a1); });
}

// One's complement; the condition codes stay.
inline void ExecKEW(PassContext& e, const Code& c) {
  if (!HasNoTokens(c)) return Fail(e.mem, kErrSyntax);
  e.mem.accu1 = static_cast<int16_t>(~static_cast<uint16_t>(e.mem.accu1));
}

// Two's complement, wrapping (-32768 stays -32768). Negating 0 sets Ov.
inline void ExecKZW(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasNoTokens(c)) return Fail(m, kErrSyntax);
  const int32_t s = -int32_t{m.accu1};
  m.accu1 = static_cast<int16_t>(static_cast<uint16_t>(s));
  if (s == 0)
    word::SetCc(m, 0, 0, 1);
  else if (s < 0)
    word::SetCc(m, 0, 1, 0);
  else if (s == 32768)
    word::SetCc(m, 0, 1, 1);
  else
    word::SetCc(m, 1, 0, 0);
}

// Logical shifts of Accu1 by 0..15 bits, filling with zeros.
inline void ExecSLW(PassContext& e, const Code& c) {
  int n;
  if (word::Count(e.mem, c, 15, n))
    e.mem.accu1 = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(e.mem.accu1) << n));
}
inline void ExecSRW(PassContext& e, const Code& c) {
  int n;
  if (word::Count(e.mem, c, 15, n))
    e.mem.accu1 = static_cast<int16_t>(static_cast<uint16_t>(e.mem.accu1) >> n);
}

// D n and I n step the low byte of Accu1 modulo 256; no carry reaches the high byte.
inline void ExecD(PassContext& e, const Code& c) {
  int n;
  if (!word::Count(e.mem, c, 255, n)) return;
  const auto a = static_cast<uint16_t>(e.mem.accu1);
  e.mem.accu1 = static_cast<int16_t>((a & 0xFF00) | ((a - n) & 0xFF));
}
inline void ExecI(PassContext& e, const Code& c) {
  int n;
  if (!word::Count(e.mem, c, 255, n)) return;
  const auto a = static_cast<uint16_t>(e.mem.accu1);
  e.mem.accu1 = static_cast<int16_t>((a & 0xFF00) | ((a + n) & 0xFF));
}

// ADD BF n adds the low byte of n as a signed byte, ADD KF n the word n. The
// number is the written one even after B.
inline void ExecADD(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasBothTokens(c) || (c.area != Area::BF && c.area != Area::KF) || c.wholeError)
    return Fail(m, kErrSyntax);
  const int addend = c.area == Area::BF ? static_cast<int8_t>(static_cast<uint8_t>(c.whole)) : c.whole;
  m.accu1 = static_cast<int16_t>(static_cast<uint16_t>(m.accu1 + addend));
}

inline void ExecTAK(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasNoTokens(c)) return Fail(m, kErrSyntax);
  const int16_t a = m.accu1;
  m.accu1 = m.accu2;
  m.accu2 = a;
}

// B MW n / B DW n: the next operation that takes an operand number takes it from
// the word fetched here (IndirectLow the number, IndirectHigh the bit). The
// substitution is armed even when B fails, with both bytes 0.
inline void ExecB(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  m.indirectPending = 1;
  m.indirectLow = 0;
  m.indirectHigh = 0;
  if (!HasBothTokens(c) || (c.area != Area::MW && c.area != Area::DW) || c.wholeError)
    return Fail(m, kErrSyntax);
  if (!word::InRange(c.whole, 255)) return Fail(m, kErrFlagRange);
  if (c.area == Area::MW) {
    m.indirectLow = m.flagArea[static_cast<size_t>(c.whole)];
    return;
  }
  int16_t w;
  if (!m.ReadDataWord(c.whole, w)) return;
  m.indirectLow = static_cast<uint8_t>(word::Low(w));
  m.indirectHigh = static_cast<uint8_t>(word::High(w));
}

}  // namespace orvex
