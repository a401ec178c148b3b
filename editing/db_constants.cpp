#include "editing/db_constants.h"

namespace orvex {

namespace {

char HexDigit(int nibble) { return "0123456789ABCDEF"[nibble & 0xF]; }

// Three BCD digits from the low 12 bits; a nibble above 9 shows as its hex digit.
std::string BcdDigits(unsigned word) {
  std::string text;
  for (int shift = 8; shift >= 0; shift -= 4) text += HexDigit(static_cast<int>(word >> shift));
  return text;
}

std::string CharacterText(unsigned byte) {
  if (byte >= 'a' && byte <= 'z') return {'#', static_cast<char>(byte - 'a' + 'A')};
  return std::string(1, static_cast<char>(byte));
}

}  // namespace

std::string DbConstantText(char format, int16_t value) {
  const auto word = static_cast<unsigned>(static_cast<uint16_t>(value));
  switch (format) {
    case 'B':
      return std::to_string(word & 0xFF);
    case 'M': {
      std::string bits;
      for (int bit = 15; bit >= 0; --bit) bits += (word >> bit) & 1 ? '1' : '0';
      return bits;
    }
    case 'H':
      return {HexDigit(static_cast<int>(word >> 12)), HexDigit(static_cast<int>(word >> 8)),
              HexDigit(static_cast<int>(word >> 4)), HexDigit(static_cast<int>(word))};
    case 'T': {
      std::string digits = BcdDigits(word);
      // Leading zeros of the count are not written: KT 5.0 loads 0005.
      while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
      return digits + '.' + std::to_string((word >> 12) & 0xF);
    }
    case 'Z': {
      std::string digits = BcdDigits(word);
      while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
      return digits;
    }
    case 'Y':
      return std::to_string(word >> 8) + ',' + std::to_string(word & 0xFF);
    case 'C':
      if ((word >> 8) == 0) return CharacterText(word & 0xFF);
      return CharacterText(word >> 8) + CharacterText(word & 0xFF);
    default:
      return std::to_string(value);
  }
}

}  // namespace orvex
