#include "engine/ops_word.h"

#include "memory/operand_area.h"
#include "engine/timers.h"

namespace orvex {

namespace word {

namespace {

// The statement's operand number checked against the area's range.
bool AreaNumber(PlcMemory& m, const Code& c, int& n) {
  const AreaInfo& info = InfoOf(c.area);
  return Number(m, c, info.last, info.rangeError, n);
}

// The byte or big-endian word n of an input, output or flag area.
int16_t ReadArea(const PlcMemory& m, const AreaInfo& info, int n) {
  const uint8_t* bytes = AreaBytes(m, info.storage) + n;
  return static_cast<int16_t>(info.access == Access::Word ? (bytes[0] << 8 | bytes[1]) : bytes[0]);
}

void WriteArea(PlcMemory& m, const AreaInfo& info, int n, uint16_t value) {
  uint8_t* bytes = AreaBytes(m, info.storage) + n;
  if (info.access == Access::Word) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
  } else {
    bytes[0] = static_cast<uint8_t>(value);
  }
}

// L PW n, T PW n, L PB n and T PB n reach the analog modules: the words and
// bytes from 64 on of the input image (loads) and the output image
// (transfers), as EW and AW do.
constexpr int kFirstPeripheralByte = 64;

bool PeripheralNumber(PlcMemory& m, const Code& c, int& n) {
  const int last = c.area == Area::PW ? InfoOf(Area::PW).last : PlcMemory::kShadowOffset - 1;
  if (!Number(m, c, last, kErrIoRange, n)) return false;
  if (n >= kFirstPeripheralByte) return true;
  Fail(m, kErrIoRange);
  return false;
}

const AreaInfo& PeripheralArea(const Code& c, bool load) {
  if (c.area == Area::PW) return InfoOf(load ? Area::EW : Area::AW);
  return InfoOf(load ? Area::EB : Area::AB);
}

bool IsMemoryByteOrWord(const AreaInfo& info) {
  return (info.access == Access::Byte || info.access == Access::Word) &&
         info.storage != Storage::DataBlock;
}

}  // namespace

// A rejected operand leaves both accumulators, except for Z, KY and KC, which
// copy Accu1 into Accu2 first.
void LoadChecked(PlcMemory& m, const Code& c) {
  if (!HasBothTokens(c)) {
    Fail(m, kErrSyntax);
    return;
  }
  const AreaInfo& info = InfoOf(c.area);
  int n;
  int16_t w;
  if (IsMemoryByteOrWord(info)) {
    if (AreaNumber(m, c, n)) Load(m, ReadArea(m, info, n));
    return;
  }
  switch (c.area) {
    case Area::DW:
      if (AreaNumber(m, c, n) && m.ReadDataWord(n, w)) Load(m, w);
      return;
    case Area::DR:
      if (AreaNumber(m, c, n) && m.ReadDataWord(n, w)) Load(m, static_cast<int16_t>(Low(w)));
      return;
    case Area::DL:
      if (AreaNumber(m, c, n) && m.ReadDataWord(n, w)) Load(m, static_cast<int16_t>(High(w)));
      return;
    case Area::T:
      if (AreaNumber(m, c, n)) {
        const TimerRecord* t = m.timerList.Find(n);
        Load(m, t && t->running ? t->value : 0);
      }
      return;
    case Area::Z:
      m.accu2 = m.accu1;
      if (AreaNumber(m, c, n)) m.accu1 = m.counterTable[static_cast<size_t>(n)].value;
      return;
    case Area::PW:
    case Area::PB:
      if (PeripheralNumber(m, c, n)) Load(m, ReadArea(m, PeripheralArea(c, true), n));
      return;
    case Area::KY:
    case Area::KC:
      m.accu2 = m.accu1;
      if (c.resolvedError)
        Fail(m, c.resolvedError);
      else
        m.accu1 = static_cast<int16_t>(c.resolved);
      return;
    case Area::KB:
    case Area::KF:
    case Area::KM:
    case Area::KH:
    case Area::KT:
    case Area::KZ:
      if (c.resolvedError)
        Fail(m, c.resolvedError);
      else
        Load(m, static_cast<int16_t>(c.resolved));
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
  const AreaInfo& info = InfoOf(c.area);
  const auto a = static_cast<uint16_t>(m.accu1);
  int n;
  int16_t w;
  if (IsMemoryByteOrWord(info)) {
    if (AreaNumber(m, c, n)) WriteArea(m, info, n, a);
    return;
  }
  switch (c.area) {
    case Area::DW:
      if (AreaNumber(m, c, n)) m.WriteDataWord(n, m.accu1);
      return;
    case Area::DR:
      if (AreaNumber(m, c, n) && m.ReadDataWord(n, w))
        m.WriteDataWord(n, static_cast<int16_t>((static_cast<uint16_t>(w) & 0xFF00) | (a & 0x00FF)));
      return;
    case Area::DL:
      if (AreaNumber(m, c, n) && m.ReadDataWord(n, w))
        m.WriteDataWord(n, static_cast<int16_t>((static_cast<uint16_t>(w) & 0x00FF) | (a & 0xFF00)));
      return;
    case Area::PW:
    case Area::PB:
      if (PeripheralNumber(m, c, n)) WriteArea(m, PeripheralArea(c, false), n, a);
      return;
    default:
      Fail(m, kErrSyntax);
      return;
  }
}

}  // namespace word

}  // namespace orvex
