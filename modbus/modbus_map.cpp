/*
 * Turns a Modbus unit, table and address into one operand of the controller's memory, using a
 * single constant table for the operand units and the data block list for all other units. Allowed
 * judges a whole range first; the read and write functions then take one address each, look up its
 * row again and use the offset within that row as the operand number. Nothing is cached between
 * calls, so the state lives in the PlcMemory passed in. The single-address functions report no
 * errors: an unmapped read gives 0 or false, and an unmapped or read-only write in the operand
 * units does nothing.
 */
#include "modbus/modbus_map.h"

#include <algorithm>

#include "engine/timers.h"

namespace orvex::modbus {
namespace {

using enum Table;
using enum Reach;

// The map. Rows of a table never touch, so a range that starts in a row and
// does not fit in it reaches an unmapped address. Keep README.md in step.
constexpr MapRow kMap[] = {
    {Bits, 0, 1024, OutputBit, true, "A 0.0 .. A 127.7"},
    {Bits, 10000, 1024, InputBit, true, "E 0.0 .. E 127.7"},
    {Bits, 20000, 2048, FlagBit, true, "M 0.0 .. M 255.7"},
    {Bits, 30000, 128, TimerOutput, false, "T 0 .. T 127 (U T n)"},
    {Bits, 31000, 128, TimerRunning, false, "T 0 .. T 127 running"},
    {Registers, 0, 128, OutputByte, true, "AB 0 .. AB 127"},
    {Registers, 1000, 127, OutputWord, true, "AW 0 .. AW 126"},
    {Registers, 10000, 128, InputByte, true, "EB 0 .. EB 127"},
    {Registers, 11000, 127, InputWord, true, "EW 0 .. EW 126"},
    {Registers, 20000, 256, FlagByte, true, "MB 0 .. MB 255"},
    {Registers, 21000, 255, FlagWord, true, "MW 0 .. MW 254"},
    {Registers, 30000, 128, TimerTime, false, "T 0 .. T 127 in 10 ms"},
    {Registers, 31000, 128, TimerWord, false, "T 0 .. T 127 as KT"},
    {Registers, 40000, 128, Counter, true, "Z 0 .. Z 127"},
};

bool OperandUnit(int unit) { return unit == kOperandUnitLow || unit == kOperandUnitHigh; }

// A linear scan over half-open rows: register 1126 is in the row starting at 1000 with 127
// addresses, while 1127 gives null.
const MapRow* RowOf(Table table, int address) {
  for (const MapRow& row : kMap)
    if (row.table == table && address >= row.first && address < row.first + row.count)
      return &row;
  return nullptr;
}

// 10 ms units per unit of a timer's value, by time base.
constexpr int kTimeFactor[] = {1, 10, 100, 1000};

// A missing timer reads 0 in both forms. Uncoded, a value of 50 with time base 2 gives 50 * 100 =
// 5000 units of 10 ms; negative values count as 0.
uint16_t TimerRegister(const PlcMemory& memory, int number, bool coded) {
  const TimerRecord* t = memory.timerList.Find(number);
  if (!t) return 0;
  // The mask keeps the base within the four entries of kTimeFactor and within two bits of the
  // coded word.
  const int base = t->timeBase & 3;
  if (coded) {
    int16_t bcd = 0;
    if (!BcdFromValue(t->value, bcd)) return 0;
    // The base sits above three BCD digits: digits 0x123 with base 2 give 0x2123. The mask stops
    // higher bits from disturbing the base.
    return static_cast<uint16_t>((base << 12) | (static_cast<uint16_t>(bcd) & 0x0FFF));
  }
  // 999 units of 10 s do not fit in a register: the time stops at 655.35 s.
  const long time = static_cast<long>(std::max<int16_t>(t->value, 0)) * kTimeFactor[base];
  return static_cast<uint16_t>(std::min(time, 65535L));
}

}  // namespace

std::span<const MapRow> AddressMap() { return kMap; }

bool Allowed(const PlcMemory& memory, const Access& access) {
  if (access.count < 1 || access.address < 0) return false;
  // Inclusive end of the range: coils 1020 with count 4 end at 1023 and fit the first row, count 5
  // ends at 1024 and is refused.
  const int last = access.address + access.count - 1;
  if (!OperandUnit(access.unit)) {
    if (access.table != Registers || last >= kDataWords) return false;
    if (!access.write) return true;
    // Only writes get this far, so a read is allowed even where the block does not exist. In a
    // block of 100 words, a write may end at word 99 at most.
    const DataBlock* block = memory.dataBlockList.Find(access.unit);
    return block && last < static_cast<int>(block->words.size());
  }
  const MapRow* row = RowOf(access.table, access.address);
  return row && last < row->first + row->count && (!access.write || row->writable);
}

// Unmapped addresses and data block units also return true, so this complements Allowed and cannot
// replace it. The comparison is unsigned: 0xFFFF counts as 65535 and is refused for a counter.
bool AcceptsRegister(int unit, int address, uint16_t value) {
  constexpr uint16_t kCounterMax = 999;
  const MapRow* row = OperandUnit(unit) ? RowOf(Registers, address) : nullptr;
  return !row || row->reach != Counter || value <= kCounterMax;
}

bool ReadBit(const PlcMemory& memory, int unit, int address) {
  const MapRow* row = OperandUnit(unit) ? RowOf(Bits, address) : nullptr;
  if (!row) return false;
  const int n = address - row->first;
  // Bit 10013 has offset 13, which is byte 1, bit 5. The timer rows ignore this split and use the
  // offset as the timer number.
  const auto byte = static_cast<size_t>(n / 8);
  switch (row->reach) {
    case OutputBit: return TestBit(memory.outputImage[byte], n % 8);
    case InputBit: return TestBit(memory.inputImage[byte], n % 8);
    case FlagBit: return TestBit(memory.flagArea[byte], n % 8);
    // The qualifier is needed because the enumerator of the same name hides the function here.
    case TimerOutput: return orvex::TimerOutput(memory, n) != 0;
    case TimerRunning: {
      const TimerRecord* t = memory.timerList.Find(n);
      return t && t->running;
    }
    default: return false;
  }
}

void WriteBit(PlcMemory& memory, int unit, int address, bool value) {
  const MapRow* row = OperandUnit(unit) ? RowOf(Bits, address) : nullptr;
  if (!row || !row->writable) return;
  const int n = address - row->first;
  const auto byte = static_cast<size_t>(n / 8);
  switch (row->reach) {
    // Without the qualifier, the name would find this namespace's own WriteBit, which takes
    // different parameters.
    case OutputBit: return orvex::WriteBit(memory.outputImage[byte], n % 8, value);
    case InputBit: return orvex::WriteBit(memory.inputImage[byte], n % 8, value);
    case FlagBit: return orvex::WriteBit(memory.flagArea[byte], n % 8, value);
    default: return;
  }
}

uint16_t ReadRegister(const PlcMemory& memory, int unit, int address) {
  if (!OperandUnit(unit)) {
    int16_t word = 0;
    if (!memory.PeekDataWord(unit, address, word)) return 0;
    return static_cast<uint16_t>(word);
  }
  const MapRow* row = RowOf(Registers, address);
  if (!row) return 0;
  const int n = address - row->first;
  // Unlike in the bit functions, the offset is not divided: each register address stands for one
  // byte, word, timer or counter number.
  const auto byte = static_cast<size_t>(n);
  switch (row->reach) {
    case OutputByte: return memory.outputImage[byte];
    case OutputWord: return memory.OutputWord(n);
    case InputByte: return memory.inputImage[byte];
    case InputWord: return memory.InputWord(n);
    case FlagByte: return memory.flagArea[byte];
    case FlagWord: return memory.FlagWord(n);
    case TimerTime: return TimerRegister(memory, n, false);
    case TimerWord: return TimerRegister(memory, n, true);
    case Counter: return static_cast<uint16_t>(memory.counterTable[byte].value);
    default: return 0;
  }
}

// Bytes take the low byte of the value, as an item poke does.
void WriteRegister(PlcMemory& memory, int unit, int address, uint16_t value) {
  if (!OperandUnit(unit)) {
    // The cast keeps the bit pattern: 65535 is passed on as -1, and the opposite cast in
    // ReadRegister turns -1 back into 65535.
    memory.PokeDataWord(unit, address, static_cast<int16_t>(value));
    return;
  }
  const MapRow* row = RowOf(Registers, address);
  if (!row || !row->writable) return;
  const int n = address - row->first;
  const auto byte = static_cast<size_t>(n);
  const auto low = static_cast<uint8_t>(value);
  switch (row->reach) {
    case OutputByte: memory.outputImage[byte] = low; return;
    case OutputWord: PlcMemory::SetWord(memory.outputImage, n, value); return;
    case InputByte: memory.inputImage[byte] = low; return;
    case InputWord: PlcMemory::SetWord(memory.inputImage, n, value); return;
    case FlagByte: memory.flagArea[byte] = low; return;
    case FlagWord: PlcMemory::SetWord(memory.flagArea, n, value); return;
    // No limit is checked here; the server asks AcceptsRegister for every register of a request
    // before anything is written.
    case Counter: memory.counterTable[byte].value = static_cast<int16_t>(value); return;
    default: return;
  }
}

}  // namespace orvex::modbus
