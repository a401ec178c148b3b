/*
 * Keeps a status cell's operand inside its kind's ranges, works out when a display must erase, and
 * words the controller's texts. A selector change stores the raw position first and then runs
 * Apply, the step that makes ref_ valid again. A display's text goes through Take, which compares
 * it with the previous one before replacing it.
 */
#include "status/status_cell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvex {
namespace {

// Indexed by OperandKind.
constexpr int kControllerMaximum[kOperandKindCount] = {255, 255, 127, 255, 255, 127,
                                                       254, 254, 254, 255, 127, 127};

std::string Padded(int number, int width) {
  std::string text = std::to_string(number);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

int ControllerOperandMaximum(OperandKind kind) {
  return kControllerMaximum[static_cast<int>(kind)];
}

int CellNumberMaximum(CellSide side, OperandKind kind) {
  return side == CellSide::Simulation ? OperandMaximum(kind) : ControllerOperandMaximum(kind);
}

void CellSelectors::Setup(const OperandRef& ref) {
  ref_ = ref;
  ref_.number = std::clamp(ref_.number, 0, 255);
  ref_.third = std::clamp(ref_.third, 0, 255);
  // A bit remembered from the former operand would otherwise overwrite the third field just set.
  remembered_.reset();
  Apply();
}

void CellSelectors::SetKind(int position) {
  ref_.kind = static_cast<OperandKind>(std::clamp(position, 0, kOperandKindCount - 1));
  Apply();
}

void CellSelectors::SetNumber(int position) {
  ref_.number = position;
  Apply();
}

void CellSelectors::SetThird(int position) {
  ref_.third = position;
  remembered_.reset();  // the user chose: nothing to give back
  Apply();
}

void CellSelectors::Apply() {
  // Comes before the clamps, so that the bit given back is checked too: E 4.1 turned to DW holds 2
  // and remembers 1; turned to MW or E it holds 1 again.
  if (remembered_ && ref_.kind != OperandKind::DW) {
    ref_.third = *remembered_;
    remembered_.reset();
  }
  ref_.number = std::clamp(ref_.number, 0, numberMaximum());
  ref_.third = std::clamp(ref_.third, 0, thirdMaximum());
  // Once third is 2, a change of number skips this and the remembered bit survives.
  if (ref_.kind == OperandKind::DW && ref_.third < 2) {
    remembered_ = ref_.third;
    ref_.third = 2;
  }
}

DisplayDraw CellDisplay::Take(const Reading& reading, std::string text) {
  DisplayDraw draw;
  draw.erase = text.size() < shownLength_ || eraseFirst_;
  eraseFirst_ = false;
  shown_ = reading;
  shownLength_ = text.size();
  redraw_ = false;
  draw.text = std::move(text);
  return draw;
}

void CellDisplay::RequestRedraw(bool erase) {
  redraw_ = true;
  // A later request without erase must not cancel an earlier one with it.
  eraseFirst_ = eraseFirst_ || erase;
}

std::string ControllerCellText(OperandKind kind, double value, DisplayFormat format) {
  if (kind == OperandKind::T && format == DisplayFormat::Decimal) {
    char text[48];
    std::snprintf(text, sizeof text, "%3.2f", value);
    return text;
  }
  // The value is clamped before the cast because a double outside int32_t has no defined result;
  // then the low 16 bits remain, so 40000 becomes -25536.
  const double whole = std::trunc(value);
  OperandValue v;
  v.value = static_cast<int16_t>(static_cast<uint16_t>(
      static_cast<int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0))));
  // Tests whole, not v: 65536 has its low 16 bits clear and would read as 0.
  if (IsBitKind(kind) && format != DisplayFormat::Decimal) return whole != 0 ? "1" : "0";
  return CellText(OperandRef{kind, 0, 0}, v, format);
}

std::string RequestText(const OperandRef& ref) {
  std::string text = OperandKindName(ref.kind);
  text.resize(3, ' ');
  text += Padded(ref.number, 3);
  if (IsBitKind(ref.kind)) text += "." + std::to_string(ref.third);
  if (ref.kind == OperandKind::DW) text += "." + Padded(ref.third, 3);
  return text.substr(0, kRequestNameLength);
}

}  // namespace orvex
