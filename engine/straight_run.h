// The execution loop's fast path: a run of straight lines (blocks/straight_code.h)
// executed with the registers, the condition codes and the bracket stack in
// locals, written back to PlcMemory when the run ends. The lines of a run cannot
// jump, fail, arm the indirect substitution, or change step mode, halt or the
// running flag, so the loop needs none of the per-statement bookkeeping of the
// plain path: no line or resume-line store, no error or budget test per
// statement. Each operation does what its plain form in engine/ops_*.h does on
// the same operands; tests/engine/straight_run_test.cpp holds the two paths to
// the same state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks/straight_code.h"
#include "engine/plc_memory.h"

namespace orvex {

// The straight operands address the input, output and flag bytes from the
// start of the input image.
static_assert(offsetof(PlcMemory, outputImage) == offsetof(PlcMemory, inputImage) + kStraightAreaBytes &&
                  offsetof(PlcMemory, flagArea) == offsetof(PlcMemory, outputImage) + kStraightAreaBytes,
              "the input, output and flag areas follow each other");

namespace straight {

// A bracket-stack entry in the run's local stack: kind in the high byte, the
// saved Rlo in the low byte. Entry 0 is a sentinel that is no pending "O", so
// that the top can be read without testing for an empty stack.
inline uint16_t Pack(NestingKind kind, uint8_t saved) {
  return static_cast<uint16_t>(static_cast<unsigned>(kind) << 8 | saved);
}
constexpr uint16_t kSentinel = static_cast<uint16_t>(static_cast<unsigned>(NestingKind::OpenAnd) << 8);
constexpr uint16_t kPendingOrKind = static_cast<uint16_t>(static_cast<unsigned>(NestingKind::PendingOr) << 8);
inline bool IsPendingOr(uint16_t entry) { return (entry & 0xFF00) == kPendingOrKind; }

// The condition codes travel packed in one register: Cc1, Cc0 and Ov in bits
// 0, 1 and 2.
constexpr unsigned Codes(bool cc1, bool cc0, bool ov) {
  return (cc1 ? 1u : 0u) | (cc0 ? 2u : 0u) | (ov ? 4u : 0u);
}

// The condition codes of an exact sum or difference (word::ArithmeticResult).
inline unsigned Arithmetic(int32_t s, int16_t& a1) {
  a1 = static_cast<int16_t>(static_cast<uint16_t>(s));
  return Codes(s < -32768 || (s > 0 && s <= 32767), (s >= -32768 && s < 0) || s > 32767,
               s < -32768 || s > 32767);
}

// Whether Accu2 against Accu1 has one of the outcomes (word::Comparison).
inline bool Holds(uint8_t outcomes, int16_t a2, int16_t a1) {
  const unsigned outcome = a2 < a1 ? kBelow : a2 == a1 ? kEqual : kAbove;
  return (outcomes & outcome) != 0;
}

// UW, OW and XOW: the common bits, the differing bits or both (word::WordLogic).
inline uint16_t Combine(uint8_t parts, uint16_t a2, uint16_t a1) {
  const auto common = static_cast<uint16_t>((parts & kCommonBits) ? a2 & a1 : 0);
  const auto differing = static_cast<uint16_t>((parts & kDifferingBits) ? a2 ^ a1 : 0);
  return static_cast<uint16_t>(common | differing);
}

// Runs the straight lines lines[0..limit) (limit at most lines[0].run) and
// answers how many ran. It stops early before a line whose operation the
// straight form cannot finish from the state it meets (a full bracket stack, a
// ")" whose top entry is no bracket, a data word outside the open block),
// leaving everything as it was for that line: the plain path then runs it and
// reports its error.
//
// Kept out of RunPass: inlined there, it would take up the room the compiler
// gives RunPass for inlining the plain path's operations.
[[gnu::noinline]] inline int Run(PlcMemory& m, const StraightCode* lines, int limit) {
  uint8_t* const bytes = m.inputImage.data();
  DataBlock* const db = m.dataBlockList.Find(m.currentDb);
  int16_t* const words = db ? db->words.data() : nullptr;
  const size_t wordCount = db ? db->words.size() : 0;

  int16_t a1 = m.accu1;
  int16_t a2 = m.accu2;
  uint8_t rlo = m.rlo;
  uint8_t fq = m.firstQuery;
  uint8_t sb = m.scanBit;
  unsigned cc = Codes(m.cc1, m.cc0, m.ov);

  // [0] the sentinel, [depth] the top entry, which is also kept in `top`: the
  // queries and outputs look at it all the time.
  uint16_t stack[PlcMemory::kMaxNesting + 1];
  stack[0] = kSentinel;
  size_t depth = 0;
  for (const NestingEntry& e : m.nestingStack) stack[++depth] = Pack(e.kind, e.savedRlo);
  uint16_t top = stack[depth];
  const auto push = [&](uint16_t entry) {
    stack[++depth] = entry;
    top = entry;
  };

  // The pending "O" on top, if any, is resolved: its saved Rlo goes to ScanBit
  // and is ORed into Rlo (PopPendingOr), without a branch on the data.
  const auto resolvePending = [&](bool orQuery) {
    const bool pop = orQuery && IsPendingOr(top);
    const auto saved = static_cast<uint8_t>(top);
    sb = pop ? saved : sb;
    rlo = static_cast<uint8_t>(rlo | (pop ? saved : 0));
    if (pop) [[unlikely]]
      top = stack[--depth];
  };

  const StraightCode* const end = lines + limit;
  const StraightCode* line = lines;
  for (; line != end; ++line) {
    const StraightCode& s = *line;
    const StraightKind kind = s.kind;
    if (kind == StraightKind::Query) {
      // bit::Query
      const auto bit = static_cast<uint8_t>((bytes[s.operand] >> s.bit) & 1);
      const bool orQuery = (s.flags & StraightCode::kOr) != 0;
      sb = bit;
      const auto b = static_cast<uint8_t>(bit ^ (s.flags & StraightCode::kNegate));
      const auto combined = static_cast<uint8_t>(orQuery ? (rlo | b) : (rlo & b));
      rlo = fq ? b : combined;
      fq = 0;
      resolvePending(orQuery);
    } else if (kind == StraightKind::Output) {
      // bit::DirectOutput
      fq = 1;
      resolvePending(true);
      uint8_t& byte = bytes[s.operand];
      const uint8_t mask = s.bit;
      const uint8_t r = rlo ? mask : 0;
      const uint8_t clear = (s.flags & StraightCode::kAssign) ? mask : (s.flags & StraightCode::kReset) ? r : 0;
      const uint8_t set = (s.flags & StraightCode::kReset) ? 0 : r;
      byte = static_cast<uint8_t>((byte & ~clear) | set);
    } else if (kind == StraightKind::Load) {
      // word::DirectLoad
      const bool constant = (s.flags & StraightCode::kConstant) != 0;
      const bool isWord = (s.flags & StraightCode::kWord) != 0;
      const size_t n = constant ? 0 : s.operand;
      const unsigned high = bytes[n];
      const unsigned low = bytes[n + (isWord ? 1 : 0)];
      const auto memory = static_cast<int16_t>(isWord ? (high << 8 | low) : high);
      a2 = a1;
      a1 = constant ? static_cast<int16_t>(s.operand) : memory;
    } else if (kind == StraightKind::Transfer) {
      // word::DirectTransfer
      const bool isWord = (s.flags & StraightCode::kWord) != 0;
      const auto a = static_cast<uint16_t>(a1);
      bytes[s.operand] = static_cast<uint8_t>(isWord ? a >> 8 : a);
      bytes[s.operand + (isWord ? 1 : 0)] = static_cast<uint8_t>(a);
    } else {
      switch (kind) {
        case StraightKind::OpenAnd:
        case StraightKind::OpenOr:
          // bit::Open: a bracket at the start of a logic string saves the
          // neutral value of its combination.
          if (depth >= PlcMemory::kMaxNesting) goto stop;
          push(kind == StraightKind::OpenAnd ? Pack(NestingKind::OpenAnd, fq ? 1 : rlo)
                                             : Pack(NestingKind::OpenOr, fq ? 0 : rlo));
          fq = 1;
          break;
        case StraightKind::Close: {
          // bit::Close; an empty stack or a pending "O" on top is an error.
          if (depth == 0 || IsPendingOr(top)) goto stop;
          const uint16_t entry = top;
          top = stack[--depth];
          fq = 0;
          const auto saved = static_cast<uint8_t>(entry);
          if ((entry >> 8) == static_cast<unsigned>(NestingKind::OpenAnd))
            rlo &= saved;
          else
            rlo |= saved;
          break;
        }
        case StraightKind::OrGroup:
          // bit::CloseAndGroup
          if (depth >= PlcMemory::kMaxNesting) goto stop;
          resolvePending(true);
          push(Pack(NestingKind::PendingOr, rlo));
          fq = 1;
          break;
        case StraightKind::LoadDataWord:
          if (s.operand >= wordCount) goto stop;
          a2 = a1;
          a1 = words[s.operand];
          break;
        case StraightKind::TransferDataWord:
          if (s.operand >= wordCount) goto stop;
          words[s.operand] = a1;
          break;
        case StraightKind::AddF:
        case StraightKind::SubF:
          // One body for both: the fewer places the dispatch jumps to, the
          // better the processor predicts it.
          cc = Arithmetic(kind == StraightKind::AddF ? int32_t{a1} + int32_t{a2} : int32_t{a2} - int32_t{a1}, a1);
          break;
        case StraightKind::Compare:
          // word::Comparison
          rlo = Holds(s.flags, a2, a1) ? 1 : 0;
          fq = 0;
          cc = Codes(a2 > a1, a2 < a1, false);
          break;
        case StraightKind::WordLogic: {
          // word::WordLogic
          const uint16_t r = Combine(s.flags, static_cast<uint16_t>(a2),
                                     static_cast<uint16_t>(a1));
          a1 = static_cast<int16_t>(r);
          cc = Codes(r != 0, false, false);
          break;
        }
        case StraightKind::KEW:
          a1 = static_cast<int16_t>(~static_cast<uint16_t>(a1));
          break;
        case StraightKind::KZW: {
          // ExecKZW: Ov for 0, both codes for -32768.
          const int32_t v = -int32_t{a1};
          a1 = static_cast<int16_t>(static_cast<uint16_t>(v));
          cc = Codes(v > 0 && v != 32768, v < 0 || v == 32768, v == 0 || v == 32768);
          break;
        }
        case StraightKind::SLW:
        case StraightKind::SRW: {
          const auto a = static_cast<uint16_t>(a1);
          a1 = static_cast<int16_t>(static_cast<uint16_t>(kind == StraightKind::SLW ? a << s.operand : a >> s.operand));
          break;
        }
        case StraightKind::D:
        case StraightKind::I: {
          const auto a = static_cast<uint16_t>(a1);
          const int step = kind == StraightKind::I ? s.operand : -s.operand;
          a1 = static_cast<int16_t>((a & 0xFF00) | ((a + step) & 0xFF));
          break;
        }
        case StraightKind::ADD:
          a1 = static_cast<int16_t>(static_cast<uint16_t>(a1 + s.operand));
          break;
        case StraightKind::TAK: {
          const int16_t a = a1;
          a1 = a2;
          a2 = a;
          break;
        }
        case StraightKind::Nothing:
          break;
        default:
          goto stop;  // never in a run
      }
    }
  }
stop:
  m.accu1 = a1;
  m.accu2 = a2;
  m.rlo = rlo;
  m.firstQuery = fq;
  m.scanBit = sb;
  m.cc1 = cc & 1;
  m.cc0 = (cc >> 1) & 1;
  m.ov = (cc >> 2) & 1;
  m.nestingStack.resize(depth);
  for (size_t k = 0; k < depth; ++k) {
    const uint16_t e = stack[k + 1];
    m.nestingStack[k] = NestingEntry{static_cast<NestingKind>(e >> 8), static_cast<uint8_t>(e)};
  }
  return static_cast<int>(line - lines);
}

}  // namespace straight

}  // namespace orvex
