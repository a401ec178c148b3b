#include "engine/ops_bit.h"

#include "engine/timers.h"

namespace orvex {

namespace bit {

namespace {

bool InBits(int bit) { return static_cast<unsigned>(bit) <= 7; }
bool InRange(int n, int last) { return static_cast<unsigned>(n) <= static_cast<unsigned>(last); }

// The byte that holds bit operand E, A or M byte.bit, or null after reporting the
// area's range error. T, Z and unknown areas are no byte operands: error 1.
uint8_t* OperandByte(PlcMemory& m, Area area, int byte, int bit) {
  int last;
  uint8_t rangeError;
  uint8_t* bytes;
  switch (area) {
    case Area::E:
      bytes = m.inputImage.data();
      last = 127;
      rangeError = kErrIoRange;
      break;
    case Area::A:
      bytes = m.outputImage.data();
      last = 127;
      rangeError = kErrIoRange;
      break;
    case Area::M:
      bytes = m.flagArea.data();
      last = 255;
      rangeError = kErrFlagRange;
      break;
    default:
      Fail(m, kErrSyntax);
      return nullptr;
  }
  if (InRange(byte, last) && InBits(bit)) return bytes + byte;
  Fail(m, rangeError);
  return nullptr;
}

// A timer or counter number of S or R: 0..127, else `rangeError`; the bit part
// must be 0.
bool TimerCounterNumber(PlcMemory& m, int n, int bit, uint8_t rangeError) {
  if (!InRange(n, 127)) {
    Fail(m, rangeError);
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
      if (InRange(byte, 127))
        m.scanBit = TimerOutput(m, byte);
      else
        Fail(m, kErrTimerRange);
      return;
    case Area::Z:
      if (InRange(byte, 127))
        m.scanBit = CounterOutput(m.counterTable[static_cast<size_t>(byte)]);
      else
        Fail(m, kErrCounterRange);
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
    if (TimerCounterNumber(m, byte, bit, kErrCounterRange)) SetCounter(m, byte);
    return;
  }
  if (c.op == Op::R && c.area == Area::Z) {
    if (TimerCounterNumber(m, byte, bit, kErrCounterRange)) ResetCounter(m, byte);
    return;
  }
  if (c.op == Op::R && c.area == Area::T) {
    if (TimerCounterNumber(m, byte, bit, kErrTimerRange)) ResetTimer(m, byte);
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

// Marks the input, output and flag bits of queries, =, S and R that are in range
// as written, so that running them needs no checks but B's substitution.
void DecodeBitStatement(Code& code) {
  switch (code.op) {
    case Op::U:
    case Op::UN:
    case Op::O:
    case Op::ON:
    case Op::Assign:
    case Op::S:
    case Op::R:
      break;
    default:
      return;
  }
  if (code.area == Area::Absent || !code.hasAddress || code.bitError) return;
  if (code.bitNumber < 0 || code.bitNumber > 7) return;
  int area;
  int last;
  switch (code.area) {
    case Area::E:
      area = 0;
      last = 127;
      break;
    case Area::A:
      area = 1;
      last = 127;
      break;
    case Area::M:
      area = 2;
      last = 255;
      break;
    default:
      return;
  }
  if (code.byteNumber < 0 || code.byteNumber > last) return;
  code.quick = static_cast<uint8_t>(Code::kQuickMemory | area);
}

}  // namespace orvex
