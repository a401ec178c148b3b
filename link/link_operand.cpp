#include "link/link_operand.h"

#include <cstdio>

#include "memory/operand.h"

namespace orvex {

namespace {

struct KindName {
  LinkOperand::Kind kind;
  const char* name;
  int maxNumber;
};
constexpr KindName kKinds[] = {
    {LinkOperand::Kind::E, "E", 255},   {LinkOperand::Kind::A, "A", 255},   {LinkOperand::Kind::M, "M", 255},
    {LinkOperand::Kind::EB, "EB", 255}, {LinkOperand::Kind::AB, "AB", 255}, {LinkOperand::Kind::MB, "MB", 255},
    {LinkOperand::Kind::EW, "EW", 254}, {LinkOperand::Kind::AW, "AW", 254}, {LinkOperand::Kind::MW, "MW", 254},
    {LinkOperand::Kind::DW, "DW", 255}, {LinkOperand::Kind::T, "T", 127},   {LinkOperand::Kind::Z, "Z", 127},
};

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

std::optional<LinkOperand> ParseLinkOperand(std::string_view name) {
  const size_t kindEnd = name.find(' ');
  if (kindEnd == std::string_view::npos) return std::nullopt;
  const std::string_view kindText = name.substr(0, kindEnd);
  std::string_view rest = name.substr(kindEnd);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  for (const KindName& k : kKinds) {
    if (kindText != k.name) continue;
    LinkOperand op;
    op.kind = k.kind;
    const bool third = op.IsBit() || op.kind == LinkOperand::Kind::DW;
    const size_t dot = rest.find('.');
    if (third != (dot != std::string_view::npos)) return std::nullopt;
    const std::optional<int> number = Digits(rest.substr(0, dot));
    if (!number || *number > k.maxNumber) return std::nullopt;
    op.number = *number;
    if (third) {
      const std::optional<int> t = Digits(rest.substr(dot + 1));
      if (!t || (op.IsBit() && *t > 7) || (!op.IsBit() && (*t < 1 || *t > 255))) return std::nullopt;
      op.third = *t;
    }
    return op;
  }
  return std::nullopt;
}

std::string LinkOperandName(const LinkOperand& op) {
  const char* kind = kKinds[static_cast<int>(op.kind)].name;
  char text[24];
  if (op.IsBit())
    std::snprintf(text, sizeof text, "%-3s%03d.%d", kind, op.number, op.third);
  else if (op.kind == LinkOperand::Kind::DW)
    std::snprintf(text, sizeof text, "%-3s%03d.%03d", kind, op.number, op.third);
  else
    std::snprintf(text, sizeof text, "%-3s%03d", kind, op.number);
  return text;
}

uint16_t OperandAddress(const LinkOperand& op, const PlcAddresses& a, uint16_t dataBlock) {
  using K = LinkOperand::Kind;
  const auto n = static_cast<uint16_t>(op.number);
  switch (op.kind) {
    case K::E: case K::EB: case K::EW: return static_cast<uint16_t>(a.inputs + n);
    case K::A: case K::AB: case K::AW: return static_cast<uint16_t>(a.outputs + n);
    case K::M: case K::MB: case K::MW: return static_cast<uint16_t>(a.flags + n);
    case K::T: return static_cast<uint16_t>(a.timers + as511::kTimerWordBytes * n);
    case K::Z: return static_cast<uint16_t>(a.counters + as511::kCounterWordBytes * n);
    case K::DW: return static_cast<uint16_t>(dataBlock + 2 * n);
  }
  return 0;
}

double LinkOperandValue(const LinkOperand& op, const uint8_t* b) {
  using K = LinkOperand::Kind;
  if (op.IsBit()) return (b[0] >> op.third) & 1;
  if (op.Size() == 1) return b[0];
  const auto w = static_cast<uint16_t>(b[0] << 8 | b[1]);
  if (op.kind == K::Z) return w & 0x03FF;
  if (op.kind == K::T) {
    static constexpr double kBase[] = {0.01, 0.1, 1, 10};
    const int count = ((w >> 8) & 0xF) * 100 + ((w >> 4) & 0xF) * 10 + (w & 0xF);
    return count * kBase[(w >> 12) & 3];
  }
  return static_cast<int16_t>(w);
}

}  // namespace orvex
