// The operands of status cells and of forcing: which operand a cell names, how
// its value is read from the simulated memory and shown, and how the force
// dialog checks and writes a new value. Windows only draw these texts and pass
// the user's input here.
//
// Nothing here that reads or writes a data word changes CurrentDb or ErrorCode:
// an access from outside a statement must not leave an error behind for the next
// statement to report as its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "memory/plc_memory.h"

namespace orvex {

// The kind selector's positions 0..11.
enum class OperandKind : uint8_t { E, A, M, EB, AB, MB, EW, AW, MW, DW, T, Z };
inline constexpr int kOperandKindCount = 12;
enum class DisplayFormat : char { Binary = 'B', Decimal = 'D', Hex = 'H' };

// third: the bit for E, A and M, the data block number for DW; for the other
// kinds the bit field is disabled but keeps its last value.
struct OperandRef {
  OperandKind kind = OperandKind::E;
  int number = 0;
  int third = 0;
};

// operand.cpp
const char* OperandKindName(OperandKind kind);  // "E", "A", … "Z"
inline bool IsBitKind(OperandKind k) { return k <= OperandKind::M; }
inline bool IsByteKind(OperandKind k) { return k >= OperandKind::EB && k <= OperandKind::MB; }
inline bool IsWordKind(OperandKind k) { return k >= OperandKind::EW && k <= OperandKind::DW; }

// The highest number a simulation cell offers for the kind (M bits stop at 127
// there, although the flag area has 256 bytes).
int OperandMaximum(OperandKind kind);
// What a simulation cell makes of its selectors: the number clamped to the
// kind's range, the bit to 0..7, the data block number to 2..255.
OperandRef ClampOperand(OperandRef ref);

// An operand in the form the StatusSt keys store ("E 0.0", "EB 5.0", "DW 10.3",
// "T 5", "MW 254"), for scripts and item names: an upper-case kind, blanks, the
// number and optionally "." and the third field (0 when absent). Answers nullopt
// for an unknown kind, anything that is not a number, or a number outside the
// kind's range: the cell ranges, except that M accepts the whole flag area
// (M 0.0 to M 255.7); bits 0..7; data blocks 2..255.
std::optional<OperandRef> ParseOperandText(std::string_view text);
// The StatusSt form: kind, blank, number, ".", third ("EB 5.0", "DW 10.3").
std::string OperandText(const OperandRef& ref);

// A StatusSt value read back the way a cell sets up its selectors: the kind
// from the first two characters, the number between the first blank and the
// first ".", the third field after it; texts that are no number give 0, an
// unknown kind letter gives E. Numbers are kept to the selectors' 0..255; the
// cell clamps them further with ClampOperand.
OperandRef OperandFromStatusSetting(std::string_view text);
// StatusCode values: "Bin" and "Hex", anything else is decimal.
DisplayFormat FormatFromStatusCode(std::string_view text);
const char* StatusCodeText(DisplayFormat format);

// A simulation cell's reading. extra is the timer's time base; valid is false
// for a timer without record and for a data word whose block or word is missing.
struct OperandValue {
  int16_t value = 0;
  int extra = 0;
  bool valid = true;
};
OperandValue ReadOperand(const PlcMemory& mem, const OperandRef& ref);

// The display text of a simulation cell: " . . . . . . . ." when not valid,
// else binary (1, 8 or 16 digits), signed decimal (a timer with "." and its time
// base: 150.2) or upper-case hexadecimal (1, 2 or 4 digits).
std::string CellText(const OperandRef& ref, const OperandValue& value, DisplayFormat format);

// force.cpp
// The force dialog's "Variable" text: "E  4 . 1", "DW: 12  / DB: 3", "MB  7".
std::string ForceOperandText(const OperandRef& ref);
// The current value as the dialog shows it when it opens. A timer switches the
// format to decimal; an operand that cannot be read shows 0.
std::string ForceCurrentText(const PlcMemory& mem, const OperandRef& ref, DisplayFormat& format);

// A new value accepted by the dialog. For a timer, value is the count and
// timeBase the digit after the point; hasPoint tells whether there was one.
struct ForceValue {
  int32_t value = 0;
  int timeBase = 0;
  bool hasPoint = false;
};
// The whole edit text checked for the kind and the chosen format; nullopt when
// the dialog must stay open.
std::optional<ForceValue> ValidateForceText(OperandKind kind, DisplayFormat format,
                                            std::string_view text);
// Writes an accepted value into the memory. Answers false, changing nothing (and
// leaving ErrorCode as it was), for a timer without record and for a missing
// data block or data word.
bool ApplyForce(PlcMemory& mem, const OperandRef& ref, const ForceValue& value);

}  // namespace orvex
