// MC5, the controller's machine code, and the statement lines of our block files.
//
// A code block is a sequence of 16-bit words. Each statement of the instruction
// table (blocks/instruction_table.h) is its table code with the operand ORed
// into the operand field of its class; the table is the only list of codes.
// Jumps to labels become signed word displacements (from the jump word itself)
// and come back with generated labels M001, M002, ... in address order. A call
// of a function block is followed by the parameter jump SPA = p + 1 over its p
// parameter words; a function block's body starts with a jump over its name.
//
// What the decoder cannot show as a statement stays visible as a marked comment
// line, which the encoder turns back into the same words:
//   ";MC5? 1234 5678"  words that decode to nothing known
//   ";MC5+ 1234"       one parameter word after a function block call
//   ";MC5H 2D08 ..."   a function block's head other than the one we write, over
//                      as many lines as it takes
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_type.h"
#include "blocks/parameters.h"
#include "blocks/statement_line.h"

namespace orvex {

// Block type codes of the block header (blocks/block_type.h).
inline constexpr uint8_t kMc5TypeDB = InfoOf(BlockType::DB).mc5Code;
inline constexpr uint8_t kMc5TypeSB = InfoOf(BlockType::SB).mc5Code;
inline constexpr uint8_t kMc5TypePB = InfoOf(BlockType::PB).mc5Code;
inline constexpr uint8_t kMc5TypeFB = InfoOf(BlockType::FB).mc5Code;
inline constexpr uint8_t kMc5TypeOB = InfoOf(BlockType::OB).mc5Code;
// Bits 6-7 of the type byte: 01 = valid in RAM.
inline constexpr uint8_t kMc5ValidInRam = 0x40;

// O, P, F, D, S <-> type code; 0 and '\0' for anything else.
uint8_t Mc5TypeCode(char typeLetter);
char Mc5TypeLetter(uint8_t typeCode);

inline constexpr size_t kBlockHeaderBytes = 10;
inline constexpr size_t kBlockHeaderWords = 5;

struct BlockHeader {
  uint8_t type = 0;    // with its validity bits
  uint8_t number = 0;
  uint8_t pgId = 0;
  uint16_t lengthWords = 0;  // header included
};
std::array<uint8_t, kBlockHeaderBytes> EncodeHeader(const BlockHeader& header);
// False when the synchronisation pattern 70 70 is missing or the length is
// shorter than the header.
bool DecodeHeader(std::span<const uint8_t> bytes, BlockHeader& header);

// The parameter list of function block n, for the parameter lines of its calls;
// nullopt when that block is not at hand.
using FbHeads = std::function<std::optional<FbHeader>(int number)>;

// Encodes a code block's lines (comment and empty lines give no words). A
// function block's header lines (NAME, BEZ) become its head; a call's parameter
// lines become its parameter words in the order the called block declares
// them, which `heads` gives. On failure answers false with a message that names
// the line (1-based) and says why.
bool EncodeStatements(const std::vector<StatementLine>& lines, bool functionBlock, int number,
                      std::vector<uint16_t>& words, std::string& error, const FbHeads& heads = {});
// The parameter list a function block's head declares; nullopt when its body
// starts with no head we can read.
std::optional<FbHeader> DecodeFbHead(std::span<const uint16_t> body);
// The head we give a function block: SPA = 5 over itself and the name "FBn".
std::vector<uint16_t> DefaultFunctionBlockHead(int number);
// Decodes a code block's body; never fails. A function block's head is left out
// when it is the one DefaultFunctionBlockHead(number) gives, and kept as a
// marked line otherwise, so that its name survives.
// A function block's head comes back as its header lines; a call's parameter
// words as parameter lines when `heads` knows the block called, else as marked
// lines.
std::vector<StatementLine> DecodeStatements(std::span<const uint16_t> words, bool functionBlock,
                                            int number = 0, const FbHeads& heads = {});

// A block file's text from decoded lines, CR LF after each line.
std::string BlockText(const std::vector<StatementLine>& lines);

// Data blocks: one line per data word, "   0:  KH = 0005". The parser reads any
// of KH, KF, KM, KY, KC, KT and KZ; the number before the colon is optional.
std::string DataBlockText(std::span<const uint16_t> words);
bool ParseDataBlockText(std::string_view text, std::vector<uint16_t>& words, std::string& error);

// Big-endian words <-> bytes.
std::vector<uint16_t> WordsFromBytes(std::span<const uint8_t> bytes);
std::vector<uint8_t> BytesFromWords(std::span<const uint16_t> words);

}  // namespace orvex
