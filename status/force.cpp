// The force dialog's operand text, current value, validation and the write into
// the simulated memory.
#include <cstdint>

#include "memory/operand.h"
#include "memory/operand_area.h"
#include "status/status_operand.h"

namespace orvex {
namespace {

// Exactly `count` characters, each "0" or "1", first most significant.
std::optional<int32_t> BinaryText(std::string_view text, size_t count) {
  // Short texts are refused, not padded. With the counts used here, 8 and 16, value cannot exceed
  // 65535.
  if (text.size() != count) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c != '0' && c != '1') return std::nullopt;
    value = value * 2 + (c - '0');
  }
  return value;
}

// Up to maxDigits upper-case hexadecimal digits; the empty text is 0.
std::optional<int32_t> HexText(std::string_view text, size_t maxDigits) {
  if (text.size() > maxDigits) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    const int digit = UpperHexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// Leading blanks, an optional sign and decimal digits, checked against the range
// as typed: 70000 is out of a word's range, not wrapped into it.
std::optional<int32_t> DecimalText(std::string_view text, int32_t low, int32_t high) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A text of blanks only, or a sign without digits, ends here.
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Testing after each digit also keeps the 64-bit value from overflowing, however long the text
    // is.
    if (value > 100000000) return std::nullopt;  // far beyond every range
  }
  // The sign is applied before the range test, so "-32768" passes for a word and "-1" fails where
  // low is 0.
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Brings a word's bit pattern to the number its decimal text would give: 65535 (FFFF) becomes -1,
// 32767 stays.
int32_t Signed16(int32_t pattern) { return static_cast<int16_t>(static_cast<uint16_t>(pattern)); }

// A timer's new value in decimal: count and time base split as a bit address
// is (150.2 is count 150, time base 2; 12.34 is time base 3).
std::optional<ForceValue> TimerText(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  const std::optional<BitAddress> split = ParseBitAddress(t);
  if (!split) return std::nullopt;
  if (split->byte < 0 || split->byte > 999 || split->bit < 0 || split->bit > 3) return std::nullopt;
  // The last field records whether a point was typed. ApplyForce replaces the timer's time base
  // only then, so a text without a point keeps the old one.
  return ForceValue{split->byte, split->bit, text.find('.') != std::string_view::npos};
}

// Hands a refusal through, so a parser's result can be passed in untested. The time base fields
// stay neutral because ApplyForce reads them for timers only.
std::optional<ForceValue> Whole(std::optional<int32_t> value) {
  if (!value) return std::nullopt;
  return ForceValue{*value, 0, false};
}

}  // namespace

// The meaning of third depends on the kind: the bit for bit operands, the data block for DW, as in
// "DW: 3  / DB: 12". Other kinds leave it out.
std::string ForceOperandText(const OperandRef& ref) {
  const std::string number = std::to_string(ref.number);
  if (IsBitKind(ref.kind))
    return std::string(OperandKindName(ref.kind)) + "  " + number + " . " + std::to_string(ref.third);
  if (ref.kind == OperandKind::DW) return "DW: " + number + "  / DB: " + std::to_string(ref.third);
  return std::string(OperandKindName(ref.kind)) + "  " + number;
}

// format is changed for the caller too: a timer switches it to decimal, the one format in which
// ValidateForceText accepts a timer. An invalid reading is replaced by a default OperandValue
// before the text is made.
std::string ForceCurrentText(const PlcMemory& mem, const OperandRef& ref, DisplayFormat& format) {
  if (ref.kind == OperandKind::T) format = DisplayFormat::Decimal;
  OperandValue value = ReadOperand(mem, ref);
  if (!value.valid) value = OperandValue{};
  return CellText(ref, value, format);
}

// The kind decides before the format does: a bit takes just "0" or "1" in every format. Bytes come
// back as 0 to 255 and words as signed numbers, whichever format they were typed in.
std::optional<ForceValue> ValidateForceText(OperandKind kind, DisplayFormat format,
                                            std::string_view text) {
  if (IsBitKind(kind)) {
    if (text == "0" || text == "1") return ForceValue{text[0] - '0', 0, false};
    return std::nullopt;
  }
  const bool byte = IsByteKind(kind);
  switch (format) {
    case DisplayFormat::Binary:
      if (kind == OperandKind::T) return std::nullopt;
      if (byte) return Whole(BinaryText(text, 8));
      if (auto v = BinaryText(text, 16)) return Whole(Signed16(*v));
      return std::nullopt;
    case DisplayFormat::Hex:
      if (kind == OperandKind::T) return std::nullopt;
      if (byte) return Whole(HexText(text, 2));
      if (auto v = HexText(text, 4)) {
        // The hexadecimal limit matches the decimal one: "3E7" is 999 and passes, "3E8" is 1000
        // and is refused.
        if (kind == OperandKind::Z) return *v <= 999 ? Whole(v) : std::nullopt;
        return Whole(Signed16(*v));
      }
      return std::nullopt;
    default:
      if (kind == OperandKind::T) return TimerText(text);
      if (kind == OperandKind::Z) return Whole(DecimalText(text, 0, 999));
      if (byte) return Whole(DecimalText(text, 0, 255));
      return Whole(DecimalText(text, -32768, 32767));
  }
}

bool ApplyForce(PlcMemory& mem, const OperandRef& ref, const ForceValue& value) {
  const OperandKind kind = ref.kind;
  const int n = ref.number;
  // Here third is the data block and n the word in it.
  if (kind == OperandKind::DW) return mem.PokeDataWord(ref.third, n, Low16(value.value));
  if (kind == OperandKind::T) {
    TimerRecord* timer = mem.timerList.Find(n);
    if (!timer) return false;
    // The record is changed as a copy and stored back whole, so fields not set here keep their
    // values.
    TimerRecord changed = *timer;
    changed.value = static_cast<int16_t>(value.value);
    // Integer division drops the remainder: a value of 150 gives 30 ticks, and so does 152.
    changed.ticksLeft = static_cast<int16_t>(value.value / 5);
    if (value.hasPoint) changed.timeBase = static_cast<uint8_t>(value.timeBase);
    mem.timerList.Store(changed);
    return true;
  }
  if (kind == OperandKind::Z) {
    if (n < 0 || n >= PlcMemory::kCounters) return false;
    mem.counterTable[static_cast<size_t>(n)].value = Low16(value.value);
    return true;
  }
  // The remaining kinds live in byte areas, and the kind's area selects the array and its length.
  const Storage storage = InfoOf(AreaOfStatusKind(static_cast<int>(kind))).storage;
  uint8_t* bytes = AreaBytes(mem, storage);
  const int limit = AreaByteCount(storage);
  if (!bytes) return false;
  const int width = IsWordKind(kind) ? 2 : 1;
  // Counting the width keeps a word's second byte inside the area: with a limit of 128, word 126
  // fits and word 127 is refused.
  if (n < 0 || n + width > limit) return false;
  if (IsBitKind(kind)) {
    if (ref.third < 0 || ref.third > 7) return false;
    WriteBit(bytes[n], ref.third, value.value);
  } else if (IsByteKind(kind)) {
    bytes[n] = static_cast<uint8_t>(value.value);
  } else {
    // Words are stored high byte first: 0x1234 puts 0x12 at n and 0x34 at n + 1. The unsigned cast
    // before the shift makes negative values split by their bit pattern, so -2 gives 0xFF and
    // 0xFE.
    bytes[n] = static_cast<uint8_t>(static_cast<uint16_t>(value.value) >> 8);
    bytes[n + 1] = static_cast<uint8_t>(value.value);
  }
  return true;
}

}  // namespace orvex
