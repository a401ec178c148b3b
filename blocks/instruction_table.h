// The instruction table: every statement key of the statement-list language,
// in ascending key order, and the lookup the statement formatter matches
// statements with.
//
// Each entry is a text of 23 characters in fixed columns:
//   1-4   mnemonic, blank-padded
//   5-7   operand type, blank-padded (blank when the statement has none)
//   9-16  machine code in hexadecimal, 4 or 8 digits, blank-padded
//   18    length of the machine code in bytes (2 or 4)
//   20-21 class code
//   23    compare length: how many leading key characters must match
// The key is columns 1-7. Only the key and the compare length take part in the
// lookup; code, length and class are reference data carried with each entry.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvex {

class InstructionEntry {
 public:
  static constexpr size_t kTextLength = 23;
  static constexpr size_t kKeyLength = 7;

  // Rows are written as string literals; a row of the wrong width does not compile.
  template <size_t N>
  consteval InstructionEntry(const char (&text)[N]) : text_(text, N - 1) {
    static_assert(N - 1 == kTextLength, "an instruction entry has 23 characters");
  }

  constexpr std::string_view Text() const { return text_; }
  constexpr std::string_view Key() const { return text_.substr(0, kKeyLength); }
  constexpr int CompareLength() const { return text_[22] - '0'; }

  std::string_view Mnemonic() const { return Column(0, 4); }
  std::string_view OperandType() const { return Column(4, 3); }  // empty when none
  std::string_view MachineCode() const { return Column(8, 8); }
  int CodeLength() const { return text_[17] - '0'; }
  std::string_view ClassCode() const { return text_.substr(19, 2); }

 private:
  // The columns [start, start + width) without their trailing blanks.
  std::string_view Column(size_t start, size_t width) const;

  std::string_view text_;
};

inline constexpr size_t kInstructionCount = 176;

std::span<const InstructionEntry, kInstructionCount> InstructionTable();

// The entry whose key matches the statement text s over its compare length, or
// nullptr. Only the first 40 characters of s count; s is expected in the column
// layout the formatter builds (mnemonic from column 1, operand type from 5).
const InstructionEntry* LookupInstruction(std::string_view s);

}  // namespace orvex
