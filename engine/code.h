// The decoded form of a statement line. Each line of a block is decoded once when
// the block is registered; the interpreter executes this form and keeps the text
// only for display and error reports. Decoding never changes what a statement
// does: conversions whose errors depend on run-time state (indirect addressing,
// ranges after substitution) are left to execution, and the conversion errors
// recorded here are raised at the same point of the operation as the text would.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvex {

enum class Op : uint8_t {
  None,     // no mnemonic: the line does nothing
  Unknown,  // a mnemonic outside the statement set: error 1
#define ORVEX_STATEMENT(id, text) id,
#include "engine/statements.def"
#undef ORVEX_STATEMENT
};

enum class Area : uint8_t {
  Absent,  // no operand area token
  Other,   // a token no operation knows
#define ORVEX_AREA(id, text) id,
#include "engine/operand_areas.def"
#undef ORVEX_AREA
};

Op OpFromMnemonic(std::string_view mnemonic);
Area AreaFromToken(std::string_view token);

struct Code {
  Op op = Op::None;
  Area area = Area::Absent;
  bool hasAddress = false;    // the operand address token is present
  bool commentError = false;  // a comment that does not begin with ";" (error 12)
  // The line's breakpoint flag, a copy of StatementLine::breakpoint that
  // BlockRecord::SetBreakpoint keeps in step, so that the execution loop reads one
  // compact array.
  bool breakpoint = false;

  // The address read as a whole number: low 16 bits, or wholeError 1.
  uint8_t wholeError = 0;
  int16_t whole = 0;

  // The address read as a bit address (byte.bit), or bitError 1.
  uint8_t bitError = 0;
  int8_t bitNumber = 0;  // -9..9, range-checked by the operation

  // A memory operand that decoding found in range, as written (B's substitution
  // still applies at run time): kQuickMemory with the area (0 E, 1 A, 2 M) in
  // the low two bits and kQuickWord for a word operand; or kQuickConstant for a
  // load constant without error; 0 when the operation has to check everything.
  uint8_t quick = 0;
  static constexpr uint8_t kQuickMemory = 0x80;
  static constexpr uint8_t kQuickConstant = 0x40;
  static constexpr uint8_t kQuickWord = 0x04;
  static constexpr uint8_t kQuickArea = 0x03;

  int32_t byteNumber = 0;

  // Operation-specific results prepared by the families' decoders: a constant's
  // value or error for loads, a label's line and error for jumps.
  uint8_t preparedError = 0;
  int16_t prepared = 0;
};

}  // namespace orvex
