// The decoded form of a statement line. Each line of a block is decoded once when
// the block is registered; the interpreter executes this form and keeps the text
// only for display and error reports. Decoding never changes what a statement
// does: conversions whose errors depend on run-time state (indirect addressing,
// ranges after substitution) are left to execution, and the conversion errors
// recorded here are raised at the same point of the operation as the text would.
#pragma once

#include <cstdint>
#include <string_view>

#include "memory/operand_area.h"

namespace orvex {

enum class Family : uint8_t { None, BitLogic, Load, Transfer, Timer, Word, Flow, Misc };

// The operand a statement takes (the Rule column of blocks/statements.def).
enum class OperandRule : uint8_t {
  None,          // Op::None, Unknown and Formal
  Bare,          // no operand
  Bit,           // a bit: E, A, M n.b, T n, Z n or a formal operand
  BitOrBare,     // a bit, or none (O)
  Value,         // a byte, word, data word, timer, counter or constant (L, T)
  Count15,       // a count 0..15 alone (SLW 3)
  Count255,      // a count 0..255 alone (I 20)
  BareOrCount1,  // none, 0 or 1 (NOP)
  Display,       // a display code alone: 130, 131 or 255 (BLD)
  Number,        // a whole number alone (SPR)
  Operand,       // an area and an address: timers, counters, blocks, ADD, B
  Jump,          // a label, or for SPA and SPB a block to call
};

enum class Op : uint8_t {
  None,     // no mnemonic: the line does nothing
  Unknown,  // a mnemonic outside the statement set: error 1
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) id,
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
  // A statement that needs the parameters of its FB call (blocks/parameters.h):
  // a call followed by parameter lines, or a statement on a formal operand of
  // its FB. The statement it runs as is FormalOp (below).
  Formal,
};

inline constexpr Family kFamilyOf[] = {
    Family::None,
    Family::None,
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) Family::family,
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
    Family::None,  // Formal
};
constexpr Family FamilyOf(Op op) { return kFamilyOf[static_cast<size_t>(op)]; }

inline constexpr OperandRule kRuleOf[] = {
    OperandRule::None,
    OperandRule::None,
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) OperandRule::rule,
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
    OperandRule::None,  // Formal
};
static_assert(std::size(kRuleOf) == std::size(kFamilyOf));
constexpr OperandRule RuleOf(Op op) { return kRuleOf[static_cast<size_t>(op)]; }

// The statements on a bit operand (U UN O ON = S R): decoding marks their bits
// in range as direct, and on a formal operand they run on the actual bit.
constexpr bool TakesBit(Op op) {
  return RuleOf(op) == OperandRule::Bit || RuleOf(op) == OperandRule::BitOrBare;
}

// The first and last statement of a family, for the interpreter's range tests.
constexpr Op FirstOf(Family f) {
  for (size_t i = 0; i < std::size(kFamilyOf); ++i)
    if (kFamilyOf[i] == f) return static_cast<Op>(i);
  return Op::None;
}
constexpr Op LastOf(Family f) {
  Op last = Op::None;
  for (size_t i = 0; i < std::size(kFamilyOf); ++i)
    if (kFamilyOf[i] == f) last = static_cast<Op>(i);
  return last;
}
constexpr bool Contiguous(Family f) {
  for (size_t i = static_cast<size_t>(FirstOf(f)); i <= static_cast<size_t>(LastOf(f)); ++i)
    if (kFamilyOf[i] != f) return false;
  return true;
}
static_assert(Contiguous(Family::BitLogic) && Contiguous(Family::Load) &&
                  Contiguous(Family::Transfer) && Contiguous(Family::Timer) &&
                  Contiguous(Family::Word) && Contiguous(Family::Flow) && Contiguous(Family::Misc),
              "the statements of a family stand together in blocks/statements.def");
// One compare: the family's bounds are constants of the build (a plain
// constexpr call with a run-time family would scan the table every time).
template <Family F>
constexpr bool InFamily(Op op) {
  constexpr unsigned first = static_cast<unsigned>(FirstOf(F));
  constexpr unsigned last = static_cast<unsigned>(LastOf(F));
  return static_cast<unsigned>(op) - first <= last - first;
}

Op OpFromMnemonic(std::string_view mnemonic);
const char* MnemonicOf(Op op);  // "" for None and Unknown
// The operand classes of the statement's rows in the instruction table, separated
// by blanks ("ab dd oo cc"); "" for None, Unknown and Formal.
std::string_view Mc5ClassesOf(Op op);

struct Code {
  Op op = Op::None;
  Area area = Area::Absent;
  bool hasAddress = false;    // the operand address token is present
  bool commentError = false;  // a comment that does not begin with ";" (error 12)
  // The line's breakpoint: set from the ";@" marker when the line is decoded,
  // then by the step window's indicator (BlockRecord::SetBreakpoint). The one
  // place the engine reads it from.
  bool breakpoint = false;

  // The address read as a whole number (low 16 bits, below) or wholeError 1,
  // and read as a bit address (byte.bit, below) or bitError 1.
  uint8_t wholeError = 0;
  uint8_t bitError = 0;
  int8_t bitNumber = 0;  // -9..9, range-checked by the operation

  // An operand the statement reaches directly, because decoding found it in
  // range as written (B's substitution still applies at run time):
  // kDirectMemory with the area's DirectIndex in the low two bits and
  // kDirectWord for a word operand; or kDirectConstant for a load constant
  // without error; 0 when the operation has to check everything.
  uint8_t direct = 0;
  static constexpr uint8_t kDirectMemory = 0x80;
  static constexpr uint8_t kDirectConstant = 0x40;
  static constexpr uint8_t kDirectWord = 0x04;
  static constexpr uint8_t kDirectArea = 0x03;

  // The error the statement raises instead of what decoding resolved (below).
  uint8_t resolvedError = 0;

  int16_t whole = 0;
  int32_t byteNumber = 0;

  // What decoding resolved for the statement: a load constant's value, or a
  // jump's target line.
  int32_t resolved = 0;
};
// The fields are ordered so that a line's code is 20 bytes: the execution loop
// walks an array of them.
static_assert(sizeof(Code) == 20);

// The operand tokens a line has: the area field, the address field, or both.
constexpr bool HasBothTokens(const Code& c) { return c.area != Area::Absent && c.hasAddress; }
constexpr bool HasNoTokens(const Code& c) { return c.area == Area::Absent && !c.hasAddress; }
// Exactly one operand token, which stands in the area field.
constexpr bool HasOneToken(const Code& c) { return c.area != Area::Absent && !c.hasAddress; }

// A count operand (SLW 3, I 20): one token, a whole number in 0..last.
constexpr bool CountInRange(const Code& c, int last) {
  return !c.hasAddress && !c.wholeError && c.whole >= 0 && c.whole <= last;
}

// Whether the line's operand meets its statement's rule, for the rules a line
// can be checked against alone (Bare, the counts, Display, Number); false for
// the others, whose operands are checked when the statement runs.
constexpr bool FitsRule(const Code& c, OperandRule rule) {
  switch (rule) {
    case OperandRule::Bare:
      return HasNoTokens(c);
    case OperandRule::Count15:
      return CountInRange(c, 15);
    case OperandRule::Count255:
      return CountInRange(c, 255);
    case OperandRule::BareOrCount1:
      return HasNoTokens(c) || CountInRange(c, 1);
    case OperandRule::Display:
      return HasOneToken(c) && !c.wholeError && (c.whole == 130 || c.whole == 131 || c.whole == 255);
    case OperandRule::Number:
      return HasOneToken(c) && !c.wholeError;
    default:
      return false;
  }
}
constexpr bool OperandFitsRule(const Code& c) { return FitsRule(c, RuleOf(c.op)); }

// Op::Formal keeps the statement it runs as in byteNumber, which a call or a
// formal operand does not use: SPA or SPB for a call, whose area and number are
// those of the call and `resolved` the position of its parameter lines in the
// block; for a formal operand (area "=") the statement on the actual operand,
// `resolved` the position of the formal parameter, and resolvedError what
// decoding found wrong with the statement.
constexpr Op FormalOp(const Code& c) { return static_cast<Op>(c.byteNumber); }

// The index of a direct operand's area: 0 inputs, 1 outputs, 2 flags.
constexpr uint8_t DirectIndex(Storage s) {
  return s == Storage::Input ? 0 : s == Storage::Output ? 1 : 2;
}

}  // namespace orvex
