// The instruction table seen from the machine code: for every entry, its code
// words and which of their bits hold the operand. Shared by the MC5 encoder and
// decoder; derived from the table's code, length and class columns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "blocks/instruction_table.h"

namespace orvex::mc5 {

enum class Field : uint8_t {
  None,          // the code alone (BE, BLD 130, NOP 0)
  Bit,           // byte.bit of E, A or M
  Number,        // a number in the low byte of the first word (MB 5, T 3, PB 1, L KB 10)
  Parameter,     // like Number, but written in the operand-type column (SLW 3, D 5)
  WideParameter, // SPR: a 16-bit number in the second word, written like Parameter
  Formal,        // a formal operand's 1-based index (U = 2)
  Constant,      // L KF, KH, KM, KY, KC, KT, KZ: the value in the second word
  Jump,          // a label, as a signed word displacement in the low byte
  SecondNumber,  // E DB n: the number in the second word
  WordBit,       // P, PN, RU, SU: number.bit, bit 0..15 in bits 8-11 of the second word
  AddByte,       // ADD BF: a signed byte
  AddWord,       // ADD KF: a signed word in the second word
};

struct Form {
  const InstructionEntry* entry = nullptr;
  uint16_t code[2] = {0, 0};
  uint16_t mask[2] = {0, 0};  // operand bits of each word
  int words = 1;
  Field field = Field::None;
  int maxNumber = 0;  // largest byte (Bit), number or parameter

  bool Matches(std::span<const uint16_t> w) const {
    if (w.size() < static_cast<size_t>(words)) return false;
    for (int i = 0; i < words; ++i)
      if ((w[static_cast<size_t>(i)] & ~mask[i]) != code[i]) return false;
    return true;
  }
};

// Every entry of the table in table order.
std::span<const Form> Forms();
// The forms in the order the decoder tries them: statements the interpreter runs
// before their aliases (!=F before =F, BLD 255 before ***), otherwise table order.
std::span<const Form* const> DecodeOrder();
// The form of a line's mnemonic and operand area: an exact key, or for a line
// whose second token is a parameter (SLW 3), the entry without operand type.
const Form* FindForm(std::string_view mnemonic, std::optional<std::string_view> area);

}  // namespace orvex::mc5
