#include "engine/ops_word.h"

#include <optional>
#include <string_view>

#include "blocks/block_store.h"
#include "engine/operand.h"
#include "engine/timers.h"

namespace orvex {

namespace word {

// A rejected operand leaves both accumulators, except for Z, KY and KC, which
// copy Accu1 into Accu2 first.
void LoadChecked(PlcMemory& m, const Code& c) {
  if (!HasBothTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  int n;
  int16_t w;
  switch (c.area) {
    case Area::EB:
      if (Number(m, c, 127, kErrIoRange, n)) Load(m, m.inputImage[static_cast<size_t>(n)]);
      return;
    case Area::AB:
      if (Number(m, c, 127, kErrIoRange, n)) Load(m, m.outputImage[static_cast<size_t>(n)]);
      return;
    case Area::MB:
      if (Number(m, c, 255, kErrFlagRange, n)) Load(m, m.flagArea[static_cast<size_t>(n)]);
      return;
    case Area::EW:
      if (Number(m, c, 126, kErrIoRange, n))
        Load(m, static_cast<int16_t>(PlcMemory::Word(m.inputImage, n)));
      return;
    case Area::AW:
      if (Number(m, c, 126, kErrIoRange, n))
        Load(m, static_cast<int16_t>(PlcMemory::Word(m.outputImage, n)));
      return;
    case Area::MW:
      if (Number(m, c, 254, kErrFlagRange, n))
        Load(m, static_cast<int16_t>(PlcMemory::Word(m.flagArea, n)));
      return;
    case Area::DW:
      if (Number(m, c, 255, kErrDbRange, n) && m.ReadDataWord(n, w)) Load(m, w);
      return;
    case Area::DR:
      if (Number(m, c, 255, kErrDbRange, n) && m.ReadDataWord(n, w))
        Load(m, static_cast<int16_t>(Low(w)));
      return;
    case Area::DL:
      if (Number(m, c, 255, kErrDbRange, n) && m.ReadDataWord(n, w))
        Load(m, static_cast<int16_t>(High(w)));
      return;
    case Area::T:
      if (Number(m, c, 127, kErrTimerRange, n)) {
        const TimerRecord* t = m.timerList.Find(n);
        Load(m, t && t->running ? t->value : 0);
      }
      return;
    case Area::Z:
      m.accu2 = m.accu1;
      if (Number(m, c, 127, kErrCounterRange, n))
        m.accu1 = m.counterTable[static_cast<size_t>(n)].value;
      return;
    case Area::KY:
    case Area::KC:
      m.accu2 = m.accu1;
      if (c.preparedError)
        Fail(m, c.preparedError);
      else
        m.accu1 = c.prepared;
      return;
    case Area::KB:
    case Area::KF:
    case Area::KM:
    case Area::KH:
    case Area::KT:
    case Area::KZ:
      if (c.preparedError)
        Fail(m, c.preparedError);
      else
        Load(m, c.prepared);
      return;
    default:
      Fail(m, kErrSyntax);
      return;
  }
}

void TransferChecked(PlcMemory& m, const Code& c) {
  if (!HasBothTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  const auto a = static_cast<uint16_t>(m.accu1);
  int n;
  int16_t w;
  switch (c.area) {
    case Area::EB:
      if (Number(m, c, 127, kErrIoRange, n)) m.inputImage[static_cast<size_t>(n)] = static_cast<uint8_t>(a);
      return;
    case Area::AB:
      if (Number(m, c, 127, kErrIoRange, n)) m.outputImage[static_cast<size_t>(n)] = static_cast<uint8_t>(a);
      return;
    case Area::MB:
      if (Number(m, c, 255, kErrFlagRange, n)) m.flagArea[static_cast<size_t>(n)] = static_cast<uint8_t>(a);
      return;
    case Area::EW:
      if (Number(m, c, 126, kErrIoRange, n)) PlcMemory::SetWord(m.inputImage, n, a);
      return;
    case Area::AW:
      if (Number(m, c, 126, kErrIoRange, n)) PlcMemory::SetWord(m.outputImage, n, a);
      return;
    case Area::MW:
      if (Number(m, c, 254, kErrFlagRange, n)) PlcMemory::SetWord(m.flagArea, n, a);
      return;
    case Area::DW:
      if (Number(m, c, 255, kErrDbRange, n)) m.WriteDataWord(n, m.accu1);
      return;
    case Area::DR:
      if (Number(m, c, 255, kErrDbRange, n) && m.ReadDataWord(n, w))
        m.WriteDataWord(n, static_cast<int16_t>((static_cast<uint16_t>(w) & 0xFF00) | (a & 0x00FF)));
      return;
    case Area::DL:
      if (Number(m, c, 255, kErrDbRange, n) && m.ReadDataWord(n, w))
        m.WriteDataWord(n, static_cast<int16_t>((static_cast<uint16_t>(w) & 0x00FF) | (a & 0xFF00)));
      return;
    default:
      Fail(m, kErrSyntax);
      return;
  }
}

}  // namespace word

namespace {

struct Constant {
  int16_t value = 0;
  uint8_t error = kErrNone;
};

Constant Value(int value) { return {static_cast<int16_t>(static_cast<uint16_t>(value)), kErrNone}; }
Constant Error(uint8_t error) { return {0, error}; }

// 0..999 (checked by the callers) as three BCD digits.
int Bcd(int value) {
  int16_t bcd = 0;
  BcdFromValue(value, bcd);
  return bcd;
}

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
    const int digit = UpperHexDigit(ch);
    if (digit < 0) return Error(kErrSyntax);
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

// Marks the byte and word operands of L and T that are in range as written.
void MarkQuickOperand(Code& code) {
  if (code.area == Area::Absent || !code.hasAddress || code.wholeError) return;
  int area;
  int last;
  bool word = false;
  switch (code.area) {
    case Area::EB:
      area = 0;
      last = 127;
      break;
    case Area::AB:
      area = 1;
      last = 127;
      break;
    case Area::MB:
      area = 2;
      last = 255;
      break;
    case Area::EW:
      area = 0;
      last = 126;
      word = true;
      break;
    case Area::AW:
      area = 1;
      last = 126;
      word = true;
      break;
    case Area::MW:
      area = 2;
      last = 254;
      word = true;
      break;
    default:
      return;
  }
  if (code.whole < 0 || code.whole > last) return;
  code.quick = static_cast<uint8_t>(Code::kQuickMemory | area | (word ? Code::kQuickWord : 0));
}

}  // namespace

// Prepares the constants of loads (value or error) once per line, and marks the
// operands of loads and transfers that need no checks at run time.
void DecodeWordStatement(Code& code, const StatementLine& line) {
  if (code.op != Op::L && code.op != Op::T) return;
  MarkQuickOperand(code);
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
  if (!k.error) code.quick = Code::kQuickConstant;
}

}  // namespace orvex
