/*
 * Translates operands between request text, controller address and displayed value.
 * ParseLinkOperand checks the ranges; OperandAddress and LinkOperandValue rely on that and do not
 * check again. The bytes read at the address from OperandAddress are what LinkOperandValue
 * expects.
 */
#include "link/link_operand.h"

#include <cstdio>

#include "memory/operand.h"

namespace orvex {

namespace {

// The highest number of each kind the controller holds, by OperandKind: its
// input, output and flag areas have 256 bytes, 128 timers and 128 counters.
constexpr int kMaxNumber[kOperandKindCount] = {255, 255, 255, 255, 255, 255, 254, 254, 254, 255, 127, 127};

// Five digits at most keep the value within 99999, so the int cannot overflow; signs and inner
// blanks are refused.
std::optional<int> Digits(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<OperandRef> ParseLinkOperand(std::string_view name) {
  const size_t kindEnd = name.find(' ');
  if (kindEnd == std::string_view::npos) return std::nullopt;
  const std::string_view kindText = name.substr(0, kindEnd);
  std::string_view rest = name.substr(kindEnd);
  // For a rest of blanks only, the search gives npos; min cuts that to the length, as
  // remove_prefix may not go past the end.
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  for (int k = 0; k < kOperandKindCount; ++k) {
    OperandRef op;
    op.kind = static_cast<OperandKind>(k);
    if (kindText != OperandKindName(op.kind)) continue;
    const bool bit = IsBitKind(op.kind);
    const bool third = bit || op.kind == OperandKind::DW;
    const size_t dot = rest.find('.');
    // The dot must be there exactly when the kind takes a third value: both "M 7" and "MB 7.1" are
    // refused.
    if (third != (dot != std::string_view::npos)) return std::nullopt;
    const std::optional<int> number = Digits(rest.substr(0, dot));
    // A limit of 254 leaves room for a word's second byte: EW 254 covers bytes 254 and 255.
    if (!number || *number > kMaxNumber[k]) return std::nullopt;
    op.number = *number;
    if (third) {
      const std::optional<int> t = Digits(rest.substr(dot + 1));
      if (!t || (bit && *t > 7) || (!bit && (*t < 1 || *t > 255))) return std::nullopt;
      op.third = *t;
    }
    return op;
  }
  return std::nullopt;
}

std::string LinkOperandName(const OperandRef& op) {
  const char* kind = OperandKindName(op.kind);
  char text[24];
  if (IsBitKind(op.kind))
    std::snprintf(text, sizeof text, "%-3s%03d.%d", kind, op.number, op.third);
  else if (op.kind == OperandKind::DW)
    std::snprintf(text, sizeof text, "%-3s%03d.%03d", kind, op.number, op.third);
  else
    std::snprintf(text, sizeof text, "%-3s%03d", kind, op.number);
  return text;
}

uint16_t OperandAddress(const OperandRef& op, const PlcAddresses& a, uint16_t dataBlock) {
  using K = OperandKind;
  const auto n = static_cast<uint16_t>(op.number);
  switch (op.kind) {
    case K::E: case K::EB: case K::EW: return static_cast<uint16_t>(a.inputs + n);
    case K::A: case K::AB: case K::AW: return static_cast<uint16_t>(a.outputs + n);
    case K::M: case K::MB: case K::MW: return static_cast<uint16_t>(a.flags + n);
    case K::T: return static_cast<uint16_t>(a.timers + as511::kTimerWordBytes * n);
    case K::Z: return static_cast<uint16_t>(a.counters + as511::kCounterWordBytes * n);
    // Data words are numbered in words, hence the factor 2: DW 12 in a body at 0x1000 lies at
    // 0x1018. The caller must have looked up that body address.
    case K::DW: return static_cast<uint16_t>(dataBlock + 2 * n);
  }
  return 0;
}

double LinkOperandValue(const OperandRef& op, const uint8_t* b) {
  using K = OperandKind;
  if (IsBitKind(op.kind)) return (b[0] >> op.third) & 1;
  // One-byte kinds return before b[1] is read, so the caller need supply only LinkOperandSize
  // bytes.
  if (LinkOperandSize(op.kind) == 1) return b[0];
  const auto w = static_cast<uint16_t>(b[0] << 8 | b[1]);
  if (op.kind == K::Z) return w & 0x03FF;
  if (op.kind == K::T) {
    static constexpr double kBase[] = {0.01, 0.1, 1, 10};
    // Three BCD digits, scaled by the time base in bits 12-13: 0x1123 is 123 times 0.1, or 12.3
    // seconds.
    const int count = ((w >> 8) & 0xF) * 100 + ((w >> 4) & 0xF) * 10 + (w & 0xF);
    return count * kBase[(w >> 12) & 3];
  }
  return static_cast<int16_t>(w);
}

}  // namespace orvex
