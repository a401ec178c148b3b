// The execution loop's fast path: a run of straight lines (engine/straight_code.h)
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
#include <vector>

#include "engine/straight_code.h"
#include "memory/plc_memory.h"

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

// The queries and outputs look only at whether the top entry is a pending "O"
// and at its saved Rlo; the loop keeps both in one register: 2 | saved Rlo for a
// pending "O" on top, 0 for anything else.
inline unsigned PendingOf(uint16_t top) { return IsPendingOr(top) ? 2u | (top & 1u) : 0u; }

// Resolving a pending "O" leaves no pending "O" on top: the only statement that
// pushes one (O without operand) resolves the one on top first, so none lies
// directly on another. The loop relies on that and checks it on entry.
inline bool PendingOnPending(const std::vector<NestingEntry>& stack) {
  for (size_t k = 1; k < stack.size(); ++k)
    if (stack[k].kind == NestingKind::PendingOr && stack[k - 1].kind == NestingKind::PendingOr) return true;
  return false;
}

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

// Hides from the compiler what the compares before it learnt about `kind`:
// otherwise it merges the chain of compares and the switch behind it into one
// jump table, an indirect jump for every line.
inline StraightKind Opaque(StraightKind& kind) {
  asm("" : "+r"(kind));
  return kind;
}

// Runs the straight lines lines[0..limit) (limit at most lines[0].run) and
// answers how many ran. It stops early before a line whose operation the
// straight form cannot finish from the state it meets (a full bracket stack, a
// ")" whose top entry is no bracket, a data word outside the open block),
// leaving everything as it was for that line: the plain path then runs it and
// reports its error.
//
// The common operations are told apart by compares, each with a body that
// computes with masks instead of branching on its line's fields; the others by
// a switch. The body is compiled twice (engine/straight_run.cpp): Run, where
// the switch is a jump table, and RunLong, where it is a tree of compares. The
// processor learns the jump table's targets as long as it can learn the whole
// block, which is the faster way; past a few thousand lines it mispredicts
// most of them, while it still learns most compares
// (PassContext::longBlockLines).
//
// A run ends before a line out of runs, whose form is Plain: when the limit is
// the whole run (kToRunEnd), the loop needs no count of its own and stops there.
//
// The two builds differ only in the options of their own source files (see
// CMakeLists.txt), so they stay distinct only while each file compiles the body
// into its own function: hence always_inline. Were the compiler to leave
// RunLines out of line, both files would emit the same inline function as a
// weak symbol, the linker would keep one of the two, and Run and RunLong would
// both call it, built with a jump table or without, whichever came first.
template <bool kToRunEnd>
[[gnu::always_inline]] inline int RunLines(PlcMemory& m, const StraightCode* lines, int limit) {
  if (PendingOnPending(m.nestingStack)) [[unlikely]]
    return 0;
  uint8_t* const bytes = m.inputImage.data();
  DataBlock* const db = m.dataBlockList.Find(m.currentDb);
  int16_t* const words = db ? db->words.data() : nullptr;
  const size_t wordCount = db ? db->words.size() : 0;

  // The accumulators as their 16 bits; Rlo, FirstQuery and ScanBit are 0 or 1,
  // so that 0 - rlo is a mask of all bits or none.
  unsigned a1 = static_cast<uint16_t>(m.accu1);
  unsigned a2 = static_cast<uint16_t>(m.accu2);
  unsigned rlo = m.rlo;
  unsigned fq = m.firstQuery;
  unsigned sb = m.scanBit;
  unsigned cc = Codes(m.cc1, m.cc0, m.ov);

  // [0] the sentinel, [depth] the top entry.
  uint16_t stack[PlcMemory::kMaxNesting + 1];
  stack[0] = kSentinel;
  size_t depth = 0;
  for (const NestingEntry& e : m.nestingStack) stack[++depth] = Pack(e.kind, e.savedRlo);
  unsigned pending = PendingOf(stack[depth]);

  const StraightCode* const end = lines + limit;
  const StraightCode* line = lines;
  for (; kToRunEnd || line != end; ++line) {
    const StraightCode& s = *line;
    StraightKind kind = s.kind;
    if (kind == StraightKind::QueryAnd) {
      // bit::Query for U and UN.
      const unsigned x = (bytes[s.operand] >> s.bit) & 1u;
      const unsigned b = x ^ s.flags;
      rlo = (rlo | fq) & b;  // b alone as the first query
      sb = x;
      fq = 0;
    } else if (Opaque(kind) == StraightKind::QueryOr) {
      // bit::Query for O and ON, which also resolves a pending "O": its saved
      // Rlo goes to ScanBit and is ORed in (with no pending "O", `pending` is 0).
      const unsigned x = (bytes[s.operand] >> s.bit) & 1u;
      const unsigned b = x ^ s.flags;
      const unsigned pop = pending >> 1;
      rlo = (rlo & (fq ^ 1u)) | b | (pending & 1u);  // b alone as the first query
      sb = x ^ ((x ^ pending) & pop);
      fq = 0;
      depth -= pop;
      pending = 0;
    } else if (Opaque(kind) == StraightKind::Output) {
      // bit::DirectOutput, after resolving a pending "O".
      const unsigned pop = pending >> 1;
      sb ^= (sb ^ pending) & pop;
      rlo |= pending & 1u;
      depth -= pop;
      pending = 0;
      fq = 1;
      uint8_t& byte = bytes[s.operand];
      const unsigned ifOne = 0u - rlo;
      const unsigned clear = s.flags | (s.clearMask & ifOne);
      byte = static_cast<uint8_t>((byte & ~clear) | (s.bit & ifOne));
    } else if (Opaque(kind) == StraightKind::Load) {
      // word::DirectLoad: a byte is the high byte shifted by 0 with no low byte.
      const unsigned word = s.flags & StraightCode::kWord;
      const unsigned high = bytes[s.operand];
      const unsigned low = bytes[s.operand + word];
      a2 = a1;
      a1 = (high << (8 * word)) | (low & (0u - word) & 0xFFu);
    } else if (Opaque(kind) == StraightKind::Transfer) {
      // word::DirectTransfer: a byte writes the low byte twice to the same place.
      const unsigned word = s.flags & StraightCode::kWord;
      bytes[s.operand] = static_cast<uint8_t>(a1 >> (8 * word));
      bytes[s.operand + word] = static_cast<uint8_t>(a1);
    } else if (Opaque(kind) == StraightKind::LoadConstant) {
      a2 = a1;
      a1 = s.operand;
    } else {
      Opaque(kind);
      const auto i1 = static_cast<int16_t>(a1);
      const auto i2 = static_cast<int16_t>(a2);
      switch (kind) {
        case StraightKind::OpenAnd:
        case StraightKind::OpenOr:
          // bit::Open: a bracket at the start of a logic string saves the
          // neutral value of its combination.
          if (depth >= PlcMemory::kMaxNesting) goto stop;
          stack[++depth] = kind == StraightKind::OpenAnd ? Pack(NestingKind::OpenAnd, fq ? 1 : rlo)
                                                         : Pack(NestingKind::OpenOr, fq ? 0 : rlo);
          pending = 0;
          fq = 1;
          break;
        case StraightKind::Close: {
          // bit::Close; an empty stack or a pending "O" on top is an error.
          if (depth == 0 || pending) goto stop;
          const uint16_t entry = stack[depth--];
          pending = PendingOf(stack[depth]);
          fq = 0;
          const unsigned saved = entry & 0xFFu;
          if ((entry >> 8) == static_cast<unsigned>(NestingKind::OpenAnd))
            rlo &= saved;
          else
            rlo |= saved;
          break;
        }
        case StraightKind::OrGroup:
          // bit::CloseAndGroup
          if (depth >= PlcMemory::kMaxNesting) goto stop;
          rlo |= pending & 1u;
          if (pending) {
            sb = pending & 1u;
            --depth;
          }
          stack[++depth] = Pack(NestingKind::PendingOr, static_cast<uint8_t>(rlo));
          pending = 2u | rlo;
          fq = 1;
          break;
        case StraightKind::LoadDataWord:
          if (s.operand >= wordCount) goto stop;
          a2 = a1;
          a1 = static_cast<uint16_t>(words[s.operand]);
          break;
        case StraightKind::TransferDataWord:
          if (s.operand >= wordCount) goto stop;
          words[s.operand] = i1;
          break;
        case StraightKind::AddF:
        case StraightKind::SubF: {
          // One body for both: the fewer places the dispatch jumps to, the
          // better the processor predicts it.
          int16_t r;
          const int32_t exact = kind == StraightKind::AddF ? int32_t{i1} + int32_t{i2} : int32_t{i2} - int32_t{i1};
          cc = Arithmetic(exact, r);
          a1 = static_cast<uint16_t>(r);
          break;
        }
        case StraightKind::Compare:
          // word::Comparison
          rlo = Holds(s.flags, i2, i1) ? 1 : 0;
          fq = 0;
          cc = Codes(i2 > i1, i2 < i1, false);
          break;
        case StraightKind::WordLogic: {
          // word::WordLogic
          const uint16_t r = Combine(s.flags, static_cast<uint16_t>(a2), static_cast<uint16_t>(a1));
          a1 = r;
          cc = Codes(r != 0, false, false);
          break;
        }
        case StraightKind::KEW:
          a1 = ~a1 & 0xFFFFu;
          break;
        case StraightKind::KZW: {
          // ExecKZW: Ov for 0, both codes for -32768.
          const int32_t v = -int32_t{i1};
          a1 = static_cast<uint16_t>(v);
          cc = Codes(v > 0 && v != 32768, v < 0 || v == 32768, v == 0 || v == 32768);
          break;
        }
        case StraightKind::SLW:
        case StraightKind::SRW:
          a1 = (kind == StraightKind::SLW ? a1 << s.operand : a1 >> s.operand) & 0xFFFFu;
          break;
        case StraightKind::D:
        case StraightKind::I: {
          const int step = kind == StraightKind::I ? s.operand : -s.operand;
          a1 = (a1 & 0xFF00u) | ((a1 + step) & 0xFFu);
          break;
        }
        case StraightKind::ADD:
          a1 = (a1 + s.operand) & 0xFFFFu;
          break;
        case StraightKind::TAK: {
          const unsigned a = a1;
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
  m.accu1 = static_cast<int16_t>(a1);
  m.accu2 = static_cast<int16_t>(a2);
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

// RunLines, in units of their own: inlined in RunPass, they would take up the
// room the compiler gives RunPass for inlining the plain path's operations.
int Run(PlcMemory& m, const StraightCode* lines, int limit);
int RunLong(PlcMemory& m, const StraightCode* lines, int limit);

// Whether the limit takes the run to its end, at a line out of runs (a run of
// kMaxRun may go on).
inline bool ToRunEnd(const StraightCode* lines, int limit) {
  return limit == lines[0].run && limit < StraightCode::kMaxRun;
}

}  // namespace straight

}  // namespace orvex
