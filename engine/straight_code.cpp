#include "engine/straight_code.h"

#include <algorithm>

namespace orvex {

namespace {

// Each statement's straight operation and its argument, from the statement table.
struct StraightOf {
  StraightKind kind;
  uint8_t arg;
};
constexpr StraightOf kStraightOf[] = {
    {StraightKind::Plain, 0},  // None
    {StraightKind::Plain, 0},  // Unknown
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) \
  {StraightKind::straight, static_cast<uint8_t>(arg)},
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
    {StraightKind::Plain, 0},  // Formal
};
static_assert(std::size(kStraightOf) == std::size(kRuleOf));

StraightCode Form(StraightKind kind, uint16_t operand = 0, uint8_t flags = 0) {
  StraightCode s;
  s.kind = kind;
  s.operand = operand;
  s.flags = flags;
  return s;
}

// The offset of a direct operand's byte from the start of the input image.
uint16_t DirectOffset(const Code& c, int byte) {
  return static_cast<uint16_t>((c.direct & Code::kDirectArea) * kStraightAreaBytes + byte);
}

bool DirectMemory(const Code& c) { return (c.direct & Code::kDirectMemory) != 0; }

// A query or an output of a direct bit. An output's effects become masks: the
// bit is cleared (=, or R with an Rlo of 1), then set (= and S with an Rlo of 1).
StraightCode BitForm(const Code& c, StraightOf of) {
  if (!DirectMemory(c)) return {};
  StraightCode s = Form(of.kind, DirectOffset(c, c.byteNumber));
  if (of.kind != StraightKind::Output) {
    s.bit = static_cast<uint8_t>(c.bitNumber);
    s.flags = of.arg;  // 1 for UN and ON
    return s;
  }
  const auto mask = static_cast<uint8_t>(1u << c.bitNumber);
  s.bit = (of.arg & kSetsOnOne) ? mask : 0;
  s.flags = (of.arg & kClearsAlways) ? mask : 0;
  s.clearMask = (of.arg & kClearsOnOne) ? mask : 0;
  return s;
}

// L and T of a direct byte or word, a load constant, or a data word in the
// range of its area (the open block's size is checked when the line runs).
StraightCode LoadTransferForm(const Code& c, bool load) {
  if (DirectMemory(c))
    return Form(load ? StraightKind::Load : StraightKind::Transfer, DirectOffset(c, c.whole),
                (c.direct & Code::kDirectWord) ? StraightCode::kWord : 0);
  if (load && c.direct == Code::kDirectConstant)
    return Form(StraightKind::LoadConstant, static_cast<uint16_t>(c.resolved));
  if (c.area == Area::DW && HasBothTokens(c) && !c.wholeError && c.whole >= 0 &&
      c.whole <= InfoOf(Area::DW).last)
    return Form(load ? StraightKind::LoadDataWord : StraightKind::TransferDataWord,
                static_cast<uint16_t>(c.whole));
  return {};
}

}  // namespace

StraightCode StraightFormOf(const Code& c) {
  const StraightOf of = kStraightOf[static_cast<size_t>(c.op)];
  switch (of.kind) {
    case StraightKind::Plain:
      // Timers and counters, jumps, calls and block ends, B (which arms the
      // indirect substitution), unknown mnemonics and operands the interpreter
      // resolves against the current call.
      return {};
    case StraightKind::QueryOr:
      // O alone closes an AND group.
      if (RuleOf(c.op) == OperandRule::BitOrBare && HasNoTokens(c)) return Form(StraightKind::OrGroup);
      return BitForm(c, of);
    case StraightKind::QueryAnd:
    case StraightKind::Output:
      return BitForm(c, of);
    case StraightKind::Load:
    case StraightKind::Transfer:
      return LoadTransferForm(c, of.kind == StraightKind::Load);
    case StraightKind::ADD: {
      if (!HasBothTokens(c) || (c.area != Area::BF && c.area != Area::KF) || c.wholeError) return {};
      const int addend = c.area == Area::BF ? static_cast<int8_t>(static_cast<uint8_t>(c.whole)) : c.whole;
      return Form(StraightKind::ADD, static_cast<uint16_t>(addend));
    }
    default:
      break;
  }
  // The others take no operand (a comparison's outcomes or a combination's
  // parts are the argument) or a count.
  if (!OperandFitsRule(c)) return {};
  const OperandRule rule = RuleOf(c.op);
  const bool counted = rule == OperandRule::Count15 || rule == OperandRule::Count255;
  return Form(of.kind, counted ? static_cast<uint16_t>(c.whole) : 0, of.arg);
}

namespace {

// Whether line i can be in a run, from its form as decoded: the lines out of
// runs keep no form (below).
bool Eligible(const std::vector<Code>& codes, const std::vector<StraightCode>& straight, size_t i) {
  return i + 1 < codes.size() && straight[i].kind != StraightKind::Plain && !codes[i].commentError &&
         !codes[i].breakpoint;
}

uint16_t RunAt(const std::vector<Code>& codes, const std::vector<StraightCode>& straight, size_t i) {
  if (!Eligible(codes, straight, i)) return 0;
  const int after = i + 1 < straight.size() ? straight[i + 1].run : 0;
  return static_cast<uint16_t>(std::min<int>(StraightCode::kMaxRun, 1 + after));
}

// A line out of runs reads as Plain, so that the loop stops at the line after
// a run without counting (engine/straight_run.h).
void KeepFormInRun(StraightCode& s) {
  if (s.run == 0) s = StraightCode{};
}

}  // namespace

void CountStraightRuns(const std::vector<Code>& codes, std::vector<StraightCode>& straight) {
  for (size_t i = straight.size(); i-- > 0;) straight[i].run = RunAt(codes, straight, i);
  for (StraightCode& s : straight) KeepFormInRun(s);
}

void RecountStraightRuns(const std::vector<Code>& codes, std::vector<StraightCode>& straight,
                         size_t index) {
  if (index >= straight.size()) return;
  straight[index] = StraightFormOf(codes[index]);
  straight[index].run = RunAt(codes, straight, index);
  KeepFormInRun(straight[index]);
  for (size_t i = index; i-- > 0 && Eligible(codes, straight, i);) straight[i].run = RunAt(codes, straight, i);
}

StraightLines::StraightLines(const BlockRecord& block) : plainOnly_(block.DirectOperandsDropped()) {
  const std::vector<Code>& codes = block.Codes();
  lines_.resize(codes.size());
  if (plainOnly_) return;
  for (size_t i = 0; i < codes.size(); ++i) lines_[i] = StraightFormOf(codes[i]);
  CountStraightRuns(codes, lines_);
}

void StraightLines::BreakpointChanged(const std::vector<Code>& codes, size_t index) {
  if (!plainOnly_) RecountStraightRuns(codes, lines_, index);
}

const StraightCode* AttachStraightLines(const BlockRecord& block) {
  auto lines = std::make_unique<StraightLines>(block);
  const StraightCode* data = lines->Data();
  block.Attach(std::move(lines));
  return data;
}

}  // namespace orvex
