#include <optional>
#include <string_view>

#include "blocks/block_store.h"
#include "engine/code.h"
#include "engine/operand.h"
#include "engine/plc_memory.h"

namespace orvex {

namespace {

struct Constant {
  int16_t value = 0;
  uint8_t error = kErrNone;
};

Constant Value(int value) { return {static_cast<int16_t>(static_cast<uint16_t>(value)), kErrNone}; }
Constant Error(uint8_t error) { return {0, error}; }

// 0..999 as three BCD digits.
int Bcd(int value) { return (value / 100) << 8 | (value / 10 % 10) << 4 | value % 10; }

// Lower case in the Windows code page: ASCII letters and the accented capitals.
uint8_t LowerCase(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<uint8_t>(c + 0x20);
  switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return static_cast<uint8_t>(c + 0x10);
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

// A whole number constant checked against 0..last (9 outside).
Constant WholeInRange(std::string_view text, int last) {
  const std::optional<int32_t> v = ParseWholeNumber(text);
  if (!v) return Error(kErrSyntax);
  const int n = Low16(*v);
  if (n < 0 || n > last) return Error(kErrConstantRange);
  return Value(n);
}

// Sixteen "0"/"1" characters, most significant bit first.
Constant BitPattern(std::string_view text) {
  if (text.size() != 16) return Error(kErrSyntax);
  int v = 0;
  for (const char ch : text) {
    if (ch != '0' && ch != '1') return Error(kErrSyntax);
    v = v << 1 | (ch - '0');
  }
  return Value(v);
}

// Exactly four hexadecimal digits, capitals only.
Constant HexWord(std::string_view text) {
  if (text.size() != 4) return Error(kErrSyntax);
  int v = 0;
  for (const char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else
      return Error(kErrSyntax);
    v = v << 4 | digit;
  }
  return Value(v);
}

// value.base: 1..999 units of time base 0..3, as the base in bits 12..15 over
// three BCD digits.
Constant TimeValue(std::string_view text) {
  const std::optional<BitAddress> t = ParseBitAddress(text);
  if (!t) return Error(kErrSyntax);
  if (t->byte < 1 || t->byte > 999 || t->bit < 0 || t->bit > 3) return Error(kErrConstantRange);
  return Value(t->bit << 12 | Bcd(t->byte));
}

// Two bytes "high,low".
Constant BytePair(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return Error(kErrSyntax);
  const std::optional<int32_t> high = ParseWholeNumber(text.substr(0, comma));
  const std::optional<int32_t> low = ParseWholeNumber(text.substr(comma + 1));
  if (!high || !low) return Error(kErrSyntax);
  const int h = Low16(*high);
  const int l = Low16(*low);
  if (h < 0 || h > 255 || l < 0 || l > 255) return Error(kErrConstantRange);
  return Value(h << 8 | l);
}

// One or two characters; "#" before a character makes it lower case, since the
// editor keeps statements in capitals. "##" is the two characters "#" "#".
Constant Characters(std::string_view text) {
  auto code = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(text[i])); };
  auto lower = [&](size_t i) { return static_cast<int>(LowerCase(static_cast<uint8_t>(text[i]))); };
  switch (text.size()) {
    case 1:
      return Value(code(0));
    case 2:
      if (text[0] != '#') return Value(code(0) << 8 | code(1));
      if (text[1] == '#') return Value(0x2323);
      return Value(lower(1));
    case 3:
      if (text[0] == '#') return Value(lower(1) << 8 | code(2));
      if (text[1] == '#') return Value(code(0) << 8 | lower(2));
      return Error(kErrSyntax);
    case 4:
      if (text[0] == '#' && text[2] == '#') return Value(lower(1) << 8 | lower(3));
      return Error(kErrSyntax);
    default:
      return Error(kErrSyntax);
  }
}

}  // namespace

// Prepares the constants of loads (value or error) once per line.
void DecodeWordStatement(Code& code, const StatementLine& line) {
  if (code.op != Op::L || !line.operandAddress) return;
  const std::string_view text = *line.operandAddress;
  Constant k;
  switch (code.area) {
    case Area::KB:
      k = WholeInRange(text, 255);
      break;
    case Area::KF:
      k = code.wholeError ? Error(kErrSyntax) : Value(code.whole);
      break;
    case Area::KM:
      k = BitPattern(text);
      break;
    case Area::KH:
      k = HexWord(text);
      break;
    case Area::KT:
      k = TimeValue(text);
      break;
    case Area::KZ:
      k = WholeInRange(text, 999);
      if (!k.error) k.value = static_cast<int16_t>(Bcd(k.value));
      break;
    case Area::KY:
      k = BytePair(text);
      break;
    case Area::KC:
      k = Characters(text);
      break;
    default:
      return;
  }
  code.prepared = k.value;
  code.preparedError = k.error;
}

}  // namespace orvex
