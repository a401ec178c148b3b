/*
 * Turns the text fields of a statement line into a Code. Mnemonic and area are looked up in tables
 * generated from the same lists as the enums, the number is parsed in both possible forms, and the
 * family decoders then add their own results. Bad input is recorded in the Code and does not stop
 * the decoding.
 */
#include "engine/decode.h"

#include <string_view>

#include "blocks/block_store.h"
#include "engine/operand.h"
#include "engine/plc_memory.h"

namespace orvex {

// Family decoders: each prepares what its statements can know before running.
void DecodeBitStatement(Code& code);
void DecodeWordStatement(Code& code, const StatementLine& line);
void DecodeFlowStatement(Code& code, const StatementLine& line, const BlockRecord& block);

namespace {

struct Named {
  std::string_view text;
  uint8_t id;
};

constexpr Named kMnemonics[] = {
#define ORVEX_STATEMENT(id, text) {text, static_cast<uint8_t>(Op::id)},
#include "engine/statements.def"
#undef ORVEX_STATEMENT
};

constexpr Named kAreas[] = {
#define ORVEX_AREA(id, text) {text, static_cast<uint8_t>(Area::id)},
#include "engine/operand_areas.def"
#undef ORVEX_AREA
};

}  // namespace

Op OpFromMnemonic(std::string_view mnemonic) {
  // The comparison is exact, including case, and a mnemonic without a match becomes Unknown.
  for (const Named& n : kMnemonics)
    if (n.text == mnemonic) return static_cast<Op>(n.id);
  return Op::Unknown;
}

Area AreaFromToken(std::string_view token) {
  for (const Named& n : kAreas)
    if (n.text == token) return static_cast<Area>(n.id);
  return Area::Other;
}

Code DecodeLine(const StatementLine& line, const BlockRecord& block) {
  Code code;
  code.op = line.operation ? OpFromMnemonic(*line.operation) : Op::None;
  code.area = line.operandArea ? AreaFromToken(*line.operandArea) : Area::Absent;
  code.hasAddress = line.operandAddress.has_value();
  // An absent or empty comment is no error.
  code.commentError = line.comment && !line.comment->empty() && (*line.comment)[0] != ';';
  code.breakpoint = line.breakpoint;

  // Statements with one operand token (SLW 3, NOP 1, BLD 130, SPR 2) carry their
  // number in the area field; the others in the address field.
  const std::optional<std::string>& numberToken =
      line.operandAddress ? line.operandAddress : line.operandArea;
  // Both readings are tried because the operation decides later which one it uses; a failure in
  // one leaves the other valid. For "SLW 3" the area token supplies whole = 3 while hasAddress
  // stays false.
  if (numberToken) {
    if (const auto whole = ParseWholeNumber(*numberToken))
      code.whole = Low16(*whole);
    else
      code.wholeError = kErrSyntax;
    if (const auto bit = ParseBitAddress(*numberToken)) {
      code.byteNumber = bit->byte;
      code.bitNumber = bit->bit;
    } else {
      code.bitError = kErrSyntax;
    }
  } else {
    // Without a number token both readings are marked as failed, so the zeros in whole and
    // byteNumber cannot pass for a written 0.
    code.wholeError = kErrSyntax;
    code.bitError = kErrSyntax;
  }

  // The family decoders run last because they work on the Code filled in above. The flow decoder
  // also receives the block, which it needs for jump labels.
  DecodeBitStatement(code);
  DecodeWordStatement(code, line);
  DecodeFlowStatement(code, line, block);
  return code;
}

}  // namespace orvex
