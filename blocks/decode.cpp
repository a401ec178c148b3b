#include "blocks/decode.h"

#include <optional>
#include <string>
#include <string_view>

#include "blocks/block_store.h"
#include "memory/operand.h"
#include "memory/plc_memory.h"

namespace orvex {

namespace {

struct Named {
  std::string_view text;
  uint8_t id;
};

constexpr Named kMnemonics[] = {
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) {text, static_cast<uint8_t>(Op::id)},
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
};

// A jump names its label without the colon, in at most six characters.
constexpr size_t kMaxLabelName = 6;

// Bit operands of queries, =, S and R that are in range as written run without
// checks but B's substitution.
void MarkDirectBit(Code& code) {
  const AreaInfo& info = InfoOf(code.area);
  if (info.access != Access::Bit || !code.hasAddress || code.bitError) return;
  if (code.bitNumber < 0 || code.bitNumber > 7 || !InRange(info, code.byteNumber)) return;
  code.direct = static_cast<uint8_t>(Code::kDirectMemory | DirectIndex(info.storage));
}

// The same for the byte and word operands of L and T.
void MarkDirectByteOrWord(Code& code) {
  const AreaInfo& info = InfoOf(code.area);
  const bool word = info.access == Access::Word;
  if ((info.access != Access::Byte && !word) || info.storage == Storage::DataBlock) return;
  if (!code.hasAddress || code.wholeError || !InRange(info, code.whole)) return;
  code.direct = static_cast<uint8_t>(Code::kDirectMemory | DirectIndex(info.storage) |
                                     (word ? Code::kDirectWord : 0));
}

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


// A load constant's value or error, resolved once per line.
void ResolveConstant(Code& code, std::string_view text) {
  Constant k;
  switch (code.area) {
    case Area::KB:
      k = WholeInRange(text, InfoOf(Area::KB).last);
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
      k = WholeInRange(text, InfoOf(Area::KZ).last);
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
  code.resolved = k.value;
  code.resolvedError = k.error;
  if (!k.error) code.direct = Code::kDirectConstant;
}

// A jump's target line and the error the label search gives (1 for a name of
// more than six characters, 13 for a repeated label, 14 for a missing one),
// raised when the jump runs.
void ResolveJump(Code& code, const std::string& name, const LabelTable& labels) {
  if (name.size() > kMaxLabelName) {
    code.resolvedError = kErrSyntax;
    return;
  }
  uint8_t error = kErrNone;
  code.resolved = labels.Find(name + ":", error);
  code.resolvedError = error;
}

}  // namespace

Op OpFromMnemonic(std::string_view mnemonic) {
  for (const Named& n : kMnemonics)
    if (n.text == mnemonic) return static_cast<Op>(n.id);
  return Op::Unknown;
}

const char* MnemonicOf(Op op) {
  switch (op) {
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) \
  case Op::id:                                                              \
    return text;
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
    default:
      return "";
  }
}

std::string_view Mc5ClassesOf(Op op) {
  switch (op) {
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) \
  case Op::id:                                                              \
    return mc5;
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
    default:
      return "";
  }
}

Area AreaFromToken(std::string_view token) {
  for (size_t a = static_cast<size_t>(Area::Other) + 1; a < std::size(kAreaInfo); ++a)
    if (kAreaInfo[a].token == token) return static_cast<Area>(a);
  return Area::Other;
}

Code DecodeLine(const StatementLine& line, const LabelTable& labels) {
  if (HasGluedEquals(line)) return DecodeLine(SplitGluedEquals(line), labels);
  Code code;
  code.op = line.operation ? OpFromMnemonic(*line.operation) : Op::None;
  code.area = line.operandArea ? AreaFromToken(*line.operandArea) : Area::Absent;
  code.hasAddress = line.operandAddress.has_value();
  code.commentError = line.comment && !line.comment->empty() && (*line.comment)[0] != ';';
  code.breakpoint = HasBreakpointMarker(line);

  // Statements with one operand token (SLW 3, NOP 1, BLD 130, SPR 2) carry their
  // number in the area field; the others in the address field.
  const std::optional<std::string>& numberToken =
      line.operandAddress ? line.operandAddress : line.operandArea;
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
    code.wholeError = kErrSyntax;
    code.bitError = kErrSyntax;
  }

  const OperandRule rule = RuleOf(code.op);
  if (TakesBit(code.op)) MarkDirectBit(code);
  if (rule == OperandRule::Value) MarkDirectByteOrWord(code);
  if (code.op == Op::L && line.operandAddress) ResolveConstant(code, *line.operandAddress);
  if (rule == OperandRule::Jump && code.area == Area::Label && line.operandAddress)
    ResolveJump(code, *line.operandAddress, labels);
  return code;
}

}  // namespace orvex
