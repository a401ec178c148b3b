#include "blocks/straight_code.h"

#include <algorithm>

namespace orvex {

namespace {

bool HasNoTokens(const Code& c) { return c.area == Area::Absent && !c.hasAddress; }
bool HasBothTokens(const Code& c) { return c.area != Area::Absent && c.hasAddress; }

// A count operand (SLW 3, I 20): one token, a whole number in 0..last.
bool CountInRange(const Code& c, int last) {
  return !c.hasAddress && !c.wholeError && c.whole >= 0 && c.whole <= last;
}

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

StraightCode BitForm(const Code& c) {
  if (!DirectMemory(c)) return {};
  StraightCode s = Form(StraightKind::Plain, DirectOffset(c, c.byteNumber));
  switch (c.op) {
    case Op::U:
    case Op::UN:
    case Op::O:
    case Op::ON:
      s.kind = c.op == Op::U || c.op == Op::UN ? StraightKind::QueryAnd : StraightKind::QueryOr;
      s.bit = static_cast<uint8_t>(c.bitNumber);
      s.flags = c.op == Op::UN || c.op == Op::ON ? 1 : 0;
      return s;
    case Op::Assign:
    case Op::S:
    case Op::R: {
      // = writes the Rlo into the bit, S sets it and R clears it when the Rlo
      // is 1: as masks, the bit is cleared (=, or R with an Rlo of 1), then set
      // (= and S with an Rlo of 1).
      const auto mask = static_cast<uint8_t>(1u << c.bitNumber);
      s.kind = StraightKind::Output;
      s.bit = c.op == Op::R ? 0 : mask;
      s.flags = c.op == Op::Assign ? mask : 0;
      s.clearMask = c.op == Op::R ? mask : 0;
      return s;
    }
    default:
      return {};
  }
}

// L and T of a direct byte or word, a load constant, or a data word in the
// range of its area (the open block's size is checked when the line runs).
StraightCode LoadTransferForm(const Code& c) {
  const bool load = c.op == Op::L;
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
  switch (FamilyOf(c.op)) {
    case Family::BitLogic:
      if (c.op == Op::OpenAnd || c.op == Op::OpenOr || c.op == Op::Close ||
          (c.op == Op::O && HasNoTokens(c))) {
        if (!HasNoTokens(c)) return {};
        return Form(c.op == Op::OpenAnd  ? StraightKind::OpenAnd
                    : c.op == Op::OpenOr ? StraightKind::OpenOr
                    : c.op == Op::Close  ? StraightKind::Close
                                         : StraightKind::OrGroup);
      }
      return BitForm(c);
    case Family::Load:
    case Family::Transfer:
      return LoadTransferForm(c);
    case Family::Word:
      break;
    case Family::Misc:
      if (c.op == Op::NOP && (HasNoTokens(c) || CountInRange(c, 1))) return Form(StraightKind::Nothing);
      if (c.op == Op::BLD && c.area != Area::Absent && !c.hasAddress && !c.wholeError &&
          (c.whole == 130 || c.whole == 131 || c.whole == 255))
        return Form(StraightKind::Nothing);
      if (c.op == Op::SegmentEnd && HasNoTokens(c)) return Form(StraightKind::Nothing);
      return {};
    default:
      // Timers and counters, jumps, calls and block ends, unknown mnemonics and
      // operands the interpreter resolves against the current call: the plain
      // path.
      return {};
  }
  // The word family without B, which arms the indirect substitution.
  const auto counted = [&](StraightKind kind, int last) {
    return CountInRange(c, last) ? Form(kind, static_cast<uint16_t>(c.whole)) : StraightCode{};
  };
  const auto bare = [&](StraightKind kind, uint8_t flags = 0) {
    return HasNoTokens(c) ? Form(kind, 0, flags) : StraightCode{};
  };
  switch (c.op) {
    case Op::AddF:
      return bare(StraightKind::AddF);
    case Op::SubF:
      return bare(StraightKind::SubF);
    case Op::EqF:
      return bare(StraightKind::Compare, static_cast<uint8_t>(kEqual));
    case Op::NeF:
      return bare(StraightKind::Compare, static_cast<uint8_t>(kBelow | kAbove));
    case Op::GtF:
      return bare(StraightKind::Compare, static_cast<uint8_t>(kAbove));
    case Op::GeF:
      return bare(StraightKind::Compare, static_cast<uint8_t>(kAbove | kEqual));
    case Op::LtF:
      return bare(StraightKind::Compare, static_cast<uint8_t>(kBelow));
    case Op::LeF:
      return bare(StraightKind::Compare, static_cast<uint8_t>(kBelow | kEqual));
    case Op::UW:
      return bare(StraightKind::WordLogic, static_cast<uint8_t>(kCommonBits));
    case Op::OW:
      return bare(StraightKind::WordLogic, static_cast<uint8_t>(kCommonBits | kDifferingBits));
    case Op::XOW:
      return bare(StraightKind::WordLogic, static_cast<uint8_t>(kDifferingBits));
    case Op::KEW:
      return bare(StraightKind::KEW);
    case Op::KZW:
      return bare(StraightKind::KZW);
    case Op::TAK:
      return bare(StraightKind::TAK);
    case Op::SLW:
      return counted(StraightKind::SLW, 15);
    case Op::SRW:
      return counted(StraightKind::SRW, 15);
    case Op::D:
      return counted(StraightKind::D, 255);
    case Op::I:
      return counted(StraightKind::I, 255);
    case Op::ADD: {
      if (!HasBothTokens(c) || (c.area != Area::BF && c.area != Area::KF) || c.wholeError) return {};
      const int addend = c.area == Area::BF ? static_cast<int8_t>(static_cast<uint8_t>(c.whole)) : c.whole;
      return Form(StraightKind::ADD, static_cast<uint16_t>(addend));
    }
    default:
      return {};
  }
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

}  // namespace orvex
