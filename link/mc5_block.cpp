// Block headers, block texts and data blocks.
#include <cstdio>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "link/mc5.h"

namespace orvex {

// The 0 for an unknown letter is no type code, so callers must test for it before building a
// header.
uint8_t Mc5TypeCode(char typeLetter) {
  const BlockTypeInfo* t = BlockTypeOfLetter(typeLetter);
  return t ? t->mc5Code : 0;
}

// The mask drops the validity bits 6-7, so the type byte of a header can be passed as it is.
char Mc5TypeLetter(uint8_t typeCode) {
  for (const BlockTypeInfo& t : kBlockTypes)
    if (t.mc5Code == (typeCode & 0x3F)) return t.letter;
  return '\0';
}
// The length goes high byte first and must already include the header's five words: 300 words are
// written as 01 2C.
std::array<uint8_t, kBlockHeaderBytes> EncodeHeader(const BlockHeader& h) {
  return {0x70, 0x70, h.type, h.number, h.pgId, 0, 0, 0,
          static_cast<uint8_t>(h.lengthWords >> 8), static_cast<uint8_t>(h.lengthWords)};
}

// The fields are filled before the length is checked, so after a false answer the header may hold
// values that must not be used.
bool DecodeHeader(std::span<const uint8_t> b, BlockHeader& h) {
  if (b.size() < kBlockHeaderBytes || b[0] != 0x70 || b[1] != 0x70) return false;
  h.type = b[2];
  h.number = b[3];
  h.pgId = b[4];
  h.lengthWords = static_cast<uint16_t>(b[8] << 8 | b[9]);
  return h.lengthWords >= kBlockHeaderWords;
}

// An odd last byte is dropped: five bytes give two words.
std::vector<uint16_t> WordsFromBytes(std::span<const uint8_t> bytes) {
  std::vector<uint16_t> words(bytes.size() / 2);
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  return words;
}

std::vector<uint8_t> BytesFromWords(std::span<const uint16_t> words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * 2);
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    bytes.push_back(static_cast<uint8_t>(w));
  }
  return bytes;
}

std::string BlockText(const std::vector<StatementLine>& lines) {
  ParseOptions options;
  // Needs its own pass: a label on the last line already affects how the first one is rendered.
  for (const StatementLine& l : lines) options.labelColumnSeen |= l.label && *l.label != ":";
  std::string text;
  for (const StatementLine& l : lines) text += RenderStatementLine(l, options) + "\r\n";
  return text;
}

// The number is the word's index from 0; ParseDataBlockText skips it when reading back.
std::string DataBlockText(std::span<const uint16_t> words) {
  std::string text;
  char line[48];
  for (size_t i = 0; i < words.size(); ++i) {
    std::snprintf(line, sizeof line, "%4zu:  KH = %04X\r\n", i, words[i]);
    text += line;
  }
  return text;
}

namespace {

// One data word written as a load constant would be: "KH = 0005", "KF = -3".
bool DataWordValue(std::string_view format, std::string_view value, uint16_t& word) {
  static constexpr std::string_view kFormats[] = {"KH", "KF", "KM", "KY", "KC", "KT", "KZ"};
  bool known = false;
  for (std::string_view f : kFormats) known = known || f == format;
  if (!known || value.empty()) return false;
  StatementLine line;
  line.label = ":";
  line.operation = "L";
  line.operandArea = std::string(format);
  line.operandAddress = std::string(value);
  std::vector<uint16_t> words;
  std::string error;
  // A load constant encodes as two words, the instruction and then the value, so "KH" with "0005"
  // yields 0x0005 from words[1]. Any other length is refused. The encoder's message is dropped, as
  // the caller reports the line itself.
  if (!EncodeStatements({line}, false, 0, words, error) || words.size() != 2) return false;
  word = words[1];
  return true;
}

}  // namespace

// On failure, words keeps the values of the lines before the bad one. Comment and empty lines give
// no word but still count for the line number in the message.
bool ParseDataBlockText(std::string_view text, std::vector<uint16_t>& words, std::string& error) {
  words.clear();
  int number = 0;
  for (const std::string& raw : SplitLines(text)) {
    ++number;
    std::string line = UpperAscii(raw.substr(0, raw.find(';')));
    // With "=" turned into a blank, "KH=0005" and "KH = 0005" both split into the same two tokens.
    for (char& c : line)
      if (c == '\t' || c == '=') c = ' ';
    const size_t colon = line.find(':');
    // The number is discarded unchecked, so a word's place follows from the order of the lines:
    // removing one moves all later words down by one.
    if (colon != std::string::npos) line.erase(0, colon + 1);
    std::vector<std::string> tokens;
    for (size_t at = 0; at < line.size();) {
      const size_t start = line.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      const size_t end = line.find(' ', start);
      // Without a following blank, end is npos and the count is huge; substr cuts it at the end of
      // the line.
      tokens.push_back(line.substr(start, end - start));
      at = end == std::string::npos ? line.size() : end;
    }
    if (tokens.empty()) continue;
    uint16_t word = 0;
    if (tokens.size() != 2 || !DataWordValue(tokens[0], tokens[1], word)) {
      error = "Línea " + std::to_string(number) + ": dato erróneo";
      return false;
    }
    words.push_back(word);
  }
  return true;
}

}  // namespace orvex
