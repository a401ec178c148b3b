/*
 * Names, checks, reads and formats the operand a status cell shows. Text becomes an OperandRef by
 * one of two routes: OperandFromStatusSetting settles on some selector position whatever the text
 * holds, while ParseOperandText refuses text it cannot match. ClampOperand narrows a reference to
 * its kind's range, ReadOperand fetches the value from the memory and CellText turns it into
 * digits. A failed read travels along as valid = false, so a missing operand is not mistaken for
 * the value 0.
 */
#include "status/status_operand.h"

#include <algorithm>

#include "memory/operand.h"
#include "memory/operand_area.h"
#include "platform/chars.h"

namespace orvex {
namespace {

// The operand area a kind of the selector shows.
const AreaInfo& Info(OperandKind kind) { return InfoOf(AreaOfStatusKind(static_cast<int>(kind))); }

// A cell of the simulation shows the numbers a statement may name, except that
// its flag bits stop at M 127.
int CellMaximum(OperandKind kind) { return kind == OperandKind::M ? 127 : Info(kind).last; }

constexpr int kSelectorMaximum = 255;
// Applies to DW alone: ClampOperand raises a block number of 0 or 1 to 2, while ParseOperandText
// rejects it.
constexpr int kFirstDataBlock = 2;

// Decimal digits only, at most 9 of them.
std::optional<int> Digits(std::string_view text) {
  // Nine digits reach 999999999 at most, so the sum below cannot overflow a 32-bit int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string BinaryDigits(unsigned value, int count) {
  std::string text;
  for (int bit = count - 1; bit >= 0; --bit) text += ((value >> bit) & 1) ? '1' : '0';
  return text;
}

// Takes four bits at a time from the top, and bits above count digits are dropped: 0x1A3 with
// count 2 gives "A3".
std::string HexDigits(unsigned value, int count) {
  std::string text;
  for (int shift = (count - 1) * 4; shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 0xF];
  return text;
}

// A byte of an input, output or flag area; nullptr beyond its live bytes.
const uint8_t* AreaByte(const PlcMemory& mem, OperandKind kind, int number) {
  const Storage storage = Info(kind).storage;
  const uint8_t* bytes = AreaBytes(mem, storage);
  if (!bytes || number < 0 || number >= AreaByteCount(storage)) return nullptr;
  return bytes + number;
}

}  // namespace

// The bare pointer drops the token's length, so the token's characters must be followed by a zero
// byte; OperandText builds a string from this pointer.
const char* OperandKindName(OperandKind kind) { return Info(kind).token.data(); }

int OperandMaximum(OperandKind kind) { return CellMaximum(kind); }

// Out-of-range fields move to the nearest end: M 200.9 becomes M 127.7. The kind must be settled
// first, because it decides both ranges.
OperandRef ClampOperand(OperandRef ref) {
  ref.number = std::clamp(ref.number, 0, OperandMaximum(ref.kind));
  if (IsBitKind(ref.kind))
    ref.third = std::clamp(ref.third, 0, 7);
  else if (ref.kind == OperandKind::DW)
    ref.third = std::clamp(ref.third, kFirstDataBlock, kSelectorMaximum);
  else
    ref.third = std::clamp(ref.third, 0, kSelectorMaximum);
  return ref;
}

// For "DW 10.3" the name is "DW", the number 10 and the third field 3. The blank is required, so
// "E0.0" is refused. "DW 10" is refused too: its absent third field reads as 0, which is below the
// first data block.
std::optional<OperandRef> ParseOperandText(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view name = text.substr(0, blank);
  int kindIndex = 0;
  while (kindIndex < kOperandKindCount && name != Info(static_cast<OperandKind>(kindIndex)).token) ++kindIndex;
  if (kindIndex == kOperandKindCount) return std::nullopt;

  std::string_view rest = text.substr(blank);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const size_t dot = rest.find('.');
  // Without a point, dot is npos and substr takes the whole rest. A point with nothing after it
  // hands Digits an empty text, so "E 0." is refused.
  const std::optional<int> number = Digits(rest.substr(0, dot));
  const std::optional<int> third = dot == std::string_view::npos ? 0 : Digits(rest.substr(dot + 1));
  if (!number || !third) return std::nullopt;

  OperandRef ref{static_cast<OperandKind>(kindIndex), *number, *third};
  // Compares with the area's own end instead of CellMaximum, which is what lets M 200.3 through.
  if (ref.number > Info(ref.kind).last) return std::nullopt;
  if (IsBitKind(ref.kind) && ref.third > 7) return std::nullopt;
  if (ref.kind == OperandKind::DW && ref.third < kFirstDataBlock) return std::nullopt;
  if (ref.third > kSelectorMaximum) return std::nullopt;
  return ref;
}

std::string OperandText(const OperandRef& ref) {
  return std::string(OperandKindName(ref.kind)) + " " + std::to_string(ref.number) + "." +
         std::to_string(ref.third);
}

OperandRef OperandFromStatusSetting(std::string_view text) {
  OperandRef ref;
  const std::string_view kindText = text.substr(0, 2);
  int kind = -1;
  switch (kindText.empty() ? '\0' : kindText[0]) {
    case 'E': kind = 0; break;
    case 'A': kind = 1; break;
    case 'M': kind = 2; break;
    case 'D': kind = 3; break;
    case 'T': kind = 10; break;
    case 'Z': kind = 11; break;
    default: break;
  }
  // The offsets follow the order of OperandKind: B moves a bit kind three positions on, W six.
  // "MW" is 2 + 6 = 8 and "DW" is 3 + 6 = 9. A blank as second character, as in "T 5", adds
  // nothing.
  if (kind >= 0 && kindText.size() == 2) {
    if (kindText[1] == 'B') kind += 3;
    if (kindText[1] == 'W') kind += 6;
  }
  // The selector keeps a position beyond its range at its end ("TW" is Z).
  ref.kind = static_cast<OperandKind>(kind < 0 ? 0 : std::min(kind, kOperandKindCount - 1));

  const size_t blank = text.find(' ');
  const size_t dot = text.find('.');
  std::string_view numberText;
  // In "EB 5.0" the blank is at 2 and the point at 4, which leaves one character, "5". A point
  // ahead of the blank leaves the number text empty.
  if (blank != std::string_view::npos && (dot == std::string_view::npos || dot > blank))
    numberText = text.substr(blank + 1, dot == std::string_view::npos ? dot : dot - blank - 1);
  const std::string_view thirdText =
      dot == std::string_view::npos ? std::string_view("0") : text.substr(dot + 1);
  auto selector = [](std::string_view t) {
    const std::optional<int32_t> v = ParseWholeNumber(t);
    return v ? std::clamp<int32_t>(*v, 0, kSelectorMaximum) : 0;
  };
  ref.number = selector(numberText);
  ref.third = selector(thirdText);
  return ref;
}

DisplayFormat FormatFromStatusCode(std::string_view text) {
  if (text == "Bin") return DisplayFormat::Binary;
  if (text == "Hex") return DisplayFormat::Hex;
  return DisplayFormat::Decimal;
}

const char* StatusCodeText(DisplayFormat format) {
  switch (format) {
    case DisplayFormat::Binary: return "Bin";
    case DisplayFormat::Hex: return "Hex";
    default: return "Dec";
  }
}

// Each branch either fills v, whose valid starts as true, or returns early with valid = false.
OperandValue ReadOperand(const PlcMemory& mem, const OperandRef& ref) {
  OperandValue v;
  const OperandKind kind = ref.kind;
  if (IsBitKind(kind)) {
    const uint8_t* byte = AreaByte(mem, kind, ref.number);
    if (!byte || ref.third < 0 || ref.third > 7) return {0, 0, false};
    v.value = TestBit(*byte, ref.third);
  } else if (IsByteKind(kind)) {
    const uint8_t* byte = AreaByte(mem, kind, ref.number);
    if (!byte) return {0, 0, false};
    v.value = *byte;
  } else if (kind == OperandKind::DW) {
    // DW has to be handled before the word branch: IsWordKind accepts it as well, but its word is
    // addressed by block (third) and number, not by a byte position.
    int16_t word = 0;
    if (!mem.PeekDataWord(ref.third, ref.number, word)) return {0, 0, false};
    v.value = word;
  } else if (IsWordKind(kind)) {
    // The byte at the lower number is the high half: 0x01 and 0x02 give 258, and 0xFF and 0xFE
    // give -2. A word starting at the last live byte has no low half and is not valid.
    const uint8_t* high = AreaByte(mem, kind, ref.number);
    const uint8_t* low = AreaByte(mem, kind, ref.number + 1);
    if (!high || !low) return {0, 0, false};
    v.value = static_cast<int16_t>((*high << 8) | *low);
  } else if (kind == OperandKind::T) {
    const TimerRecord* timer = mem.timerList.Find(ref.number);
    if (!timer) return {0, 0, false};
    v.value = timer->value;
    v.extra = timer->timeBase;
  } else {
    if (ref.number < 0 || ref.number >= PlcMemory::kCounters) return {0, 0, false};
    v.value = mem.counterTable[static_cast<size_t>(ref.number)].value;
  }
  return v;
}

std::string CellText(const OperandRef& ref, const OperandValue& value, DisplayFormat format) {
  if (!value.valid) return " . . . . . . . .";
  // Negative values show as their 16-bit pattern, so -2 in hexadecimal is "FFFE".
  const auto pattern = static_cast<uint16_t>(value.value);
  if (IsBitKind(ref.kind) && format != DisplayFormat::Decimal) return value.value ? "1" : "0";
  switch (format) {
    case DisplayFormat::Binary:
      return BinaryDigits(pattern, IsByteKind(ref.kind) ? 8 : 16);
    case DisplayFormat::Hex:
      return HexDigits(pattern, IsByteKind(ref.kind) ? 2 : 4);
    default:
      // The time base appears in this format alone; in binary and hexadecimal a timer shows just
      // its count.
      if (ref.kind == OperandKind::T)
        return std::to_string(value.value) + "." + std::to_string(value.extra);
      return std::to_string(value.value);
  }
}

}  // namespace orvex
