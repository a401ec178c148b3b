#include "engine/ops_bit.h"

#include "engine/timers.h"

namespace orvex {

namespace bit {

namespace {

bool InBits(int bit) { return static_cast<unsigned>(bit) <= 7; }

// The byte that holds bit operand E, A or M byte.bit, or null after reporting the
// area's range error. T, Z and unknown areas are no byte operands: error 1.
uint8_t* OperandByte(PlcMemory& m, Area area, int byte, int bit) {
  const AreaInfo& info = InfoOf(area);
  if (info.access != Access::Bit) {
    Fail(m, kErrSyntax);
    return nullptr;
  }
  if (InRange(info, byte) && InBits(bit)) return AreaBytes(m, info.storage) + byte;
  Fail(m, info.rangeError);
  return nullptr;
}

// A timer or counter number of S or R: in the area's range, else its range
// error; the bit part must be 0.
bool TimerCounterNumber(PlcMemory& m, Area area, int n, int bit) {
  const AreaInfo& info = InfoOf(area);
  if (!InRange(info, n)) {
    Fail(m, info.rangeError);
    return false;
  }
  if (bit != 0) {
    Fail(m, kErrSyntax);
    return false;
  }
  return true;
}

}  // namespace

void ScanChecked(PlcMemory& m, const Code& c) {
  if (!HasBothTokens(c)) return Fail(m, kErrSyntax);
  int byte;
  int bit;
  if (!OperandBit(m, c, byte, bit)) return;
  switch (c.area) {
    case Area::T:  // the bit part of a timer or counter query is ignored
      if (InRange(InfoOf(Area::T), byte))
        m.scanBit = TimerOutput(m, byte);
      else
        Fail(m, InfoOf(Area::T).rangeError);
      return;
    case Area::Z:
      if (InRange(InfoOf(Area::Z), byte))
        m.scanBit = CounterOutput(m.counterTable[static_cast<size_t>(byte)]);
      else
        Fail(m, InfoOf(Area::Z).rangeError);
      return;
    default:
      if (const uint8_t* p = OperandByte(m, c.area, byte, bit)) m.scanBit = TestBit(*p, bit) ? 1 : 0;
  }
}

// The steps of =, S and R: both tokens, or error 1 and nothing else; the end of
// the logic string with a pending "O" resolved; the address; the range check,
// after which nothing is written on failure; the write. S and R on counters and
// R on timers hand over to the timer and counter part after the address.
void OutputChecked(PlcMemory& m, const Code& c) {
  if (!HasBothTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  if (PopPendingOr(m)) m.rlo |= m.scanBit;
  int byte;
  int bit;
  if (!OperandBit(m, c, byte, bit)) return;
  if (c.op == Op::S && c.area == Area::Z) {
    if (TimerCounterNumber(m, Area::Z, byte, bit)) SetCounter(m, byte);
    return;
  }
  if (c.op == Op::R && c.area == Area::Z) {
    if (TimerCounterNumber(m, Area::Z, byte, bit)) ResetCounter(m, byte);
    return;
  }
  if (c.op == Op::R && c.area == Area::T) {
    if (TimerCounterNumber(m, Area::T, byte, bit)) ResetTimer(m, byte);
    return;
  }
  uint8_t* p = OperandByte(m, c.area, byte, bit);  // = on T or Z, S on T: error 1
  if (!p) return;
  if (c.op == Op::Assign)
    WriteBit(*p, bit, m.rlo);
  else if (m.rlo)
    WriteBit(*p, bit, c.op == Op::S ? 1 : 0);
}

}  // namespace bit

}  // namespace orvex
