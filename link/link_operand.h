// Operands of the online status and of forcing in the link's request notation
// ("E  005.3", "MB 007", "DW 012.003", "T  004"), and where the controller keeps
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/as511_client.h"
#include "status/status_operand.h"

namespace orvex {

// The operands are the status cells' (OperandRef): `third` is the bit of E, A
// and M and the data block of DW.

// Bytes the operand's value takes in the controller's memory: 1 or 2.
inline int LinkOperandSize(OperandKind kind) { return IsBitKind(kind) || IsByteKind(kind) ? 1 : 2; }

// The kind, blanks, the number and for E, A, M and DW "." and the bit or data
// block; leading zeros and extra blanks are accepted. Nullopt for anything else
// or a number outside the controller's ranges.
std::optional<OperandRef> ParseLinkOperand(std::string_view name);
// The request notation of an operand: "E  005.3", "MW 010", "DW 012.003".
std::string LinkOperandName(const OperandRef& operand);

// The address of the operand's first byte; DW needs the body address of its
// data block.
uint16_t OperandAddress(const OperandRef& operand, const PlcAddresses& areas, uint16_t dataBlock = 0);
// The value as the status window shows it, from the operand's bytes (one or two,
// high byte first): bits 0 or 1, bytes 0..255, words signed, a timer in seconds,
// a counter's count.
double LinkOperandValue(const OperandRef& operand, const uint8_t* bytes);

}  // namespace orvex
