// Operands of the online status and of forcing in the link's request notation
// ("E  005.3", "MB 007", "DW 012.003", "T  004"), and where the controller keeps
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/as511_client.h"

namespace orvex {

struct LinkOperand {
  enum class Kind : uint8_t { E, A, M, EB, AB, MB, EW, AW, MW, DW, T, Z } kind = Kind::E;
  int number = 0;
  int third = 0;  // the bit of E, A, M; the data block of DW

  bool IsBit() const { return kind <= Kind::M; }
  // Bytes the value takes in the controller's memory: 1 or 2.
  int Size() const { return kind <= Kind::MB ? 1 : 2; }
};

// The kind, blanks, the number and for E, A, M and DW "." and the bit or data
// block; leading zeros and extra blanks are accepted. Nullopt for anything else
// or a number outside the controller's ranges.
std::optional<LinkOperand> ParseLinkOperand(std::string_view name);
// The request notation of an operand: "E  005.3", "MW 010", "DW 012.003".
std::string LinkOperandName(const LinkOperand& operand);

// The address of the operand's first byte; DW needs the body address of its
// data block.
uint16_t OperandAddress(const LinkOperand& operand, const PlcAddresses& areas, uint16_t dataBlock = 0);
// The value as the status window shows it, from the operand's bytes (one or two,
// high byte first): bits 0 or 1, bytes 0..255, words signed, a timer in seconds,
// a counter's count.
double LinkOperandValue(const LinkOperand& operand, const uint8_t* bytes);

}  // namespace orvex
