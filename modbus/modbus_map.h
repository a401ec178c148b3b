// The Modbus address map: which coil, discrete input or register stands for
// which operand of the simulated controller, written once as a table (the
// README carries the same table), and the reads and writes of single addresses.
//
// Unit identifiers 0 and 1 address the operand areas below. Unit 2 to 255
// addresses the data block of that number: register n is data word DW n.
// Bits and registers each have one address space: a bit reads the same as a
// coil and as a discrete input, a register the same as a holding register and
// as an input register; only coils and holding registers can be written.
#pragma once

#include <cstdint>
#include <span>

#include "memory/plc_memory.h"

namespace orvex::modbus {

enum class Table : uint8_t { Bits, Registers };

// What one row of the map reaches; the address within the row is the operand's
// number (bits: byte × 8 + bit).
enum class Reach : uint8_t {
  OutputBit, InputBit, FlagBit, TimerOutput, TimerRunning,
  OutputByte, OutputWord, InputByte, InputWord, FlagByte, FlagWord,
  TimerTime, TimerWord, Counter,
};

struct MapRow {
  Table table;
  int first;      // first address of the row
  int count;      // number of addresses
  Reach reach;
  bool writable;  // coils or holding registers may write it
  const char* operands;  // the operands, for the README and messages
};

// Units that address the operand areas; every other unit is a data block.
inline constexpr int kOperandUnitLow = 0;
inline constexpr int kOperandUnitHigh = 1;
inline constexpr int kFirstDataBlockUnit = 2;
inline constexpr int kDataWords = 255;  // DW 0 .. DW 254

std::span<const MapRow> AddressMap();

// A request's range of addresses on one unit.
struct Access {
  int unit = 0;
  Table table = Table::Bits;
  int address = 0;
  int count = 0;
  bool write = false;
};

// True when every address of the range is in the map and, for a write, may be
// written: outside the map, a read-only row, a missing data block or a data word
// beyond its block's length all refuse the whole request. A missing block and
// the words beyond a block read 0.
bool Allowed(const PlcMemory& memory, const Access& access);

// Whether a register may take value: counters hold 0 to 999, as the force
// dialog allows; every other register takes any value.
bool AcceptsRegister(int unit, int address, uint16_t value);

// Single addresses the caller has checked with Allowed.
bool ReadBit(const PlcMemory& memory, int unit, int address);
void WriteBit(PlcMemory& memory, int unit, int address, bool value);
uint16_t ReadRegister(const PlcMemory& memory, int unit, int address);
void WriteRegister(PlcMemory& memory, int unit, int address, uint16_t value);

}  // namespace orvex::modbus
