/*
 * Checks how Modbus addresses translate to PLC operands, in both directions, and which requests
 * are permitted. Reads and writes go straight to the map's functions on a local PlcMemory, without
 * a server or a socket. The unit number picks the target: 0 and 1 address the operand areas, while
 * a unit such as 10 addresses the data block of that number. The last test compares the map's rows
 * with the table in the README, so a change to one must be made in the other too.
 */
#include "modbus/modbus_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/timers.h"

namespace orvex::modbus {
namespace {

constexpr int kUnit = 1;

// One operand set in memory and the address that must show it.
struct ReadCase {
  const char* name;
  Table table;
  int address;
  std::function<void(PlcMemory&)> set;
  int expected;
};

TEST(ModbusMap, EveryRowReadsItsOperand) {
  // Builds a setter that stores one timer. The inner lambda captures by value because it runs
  // later, from the case table, when these parameters are gone.
  const auto timer = [](int number, int value, int base, bool running) {
    return [=](PlcMemory& m) {
      TimerRecord t;
      t.number = static_cast<int16_t>(number);
      t.kind = TimerKind::OnDelay;
      t.value = static_cast<int16_t>(value);
      t.timeBase = static_cast<uint8_t>(base);
      t.running = running;
      t.state = running ? TimerState::Running : TimerState::Idle;
      m.timerList.Store(t);
    };
  };
  // A bit address is the row's first address plus byte × 8 plus bit: M 255.7 is 20000 + 2040 + 7 =
  // 22047. Timer registers count in 10 ms, so 45 × 0.1 s gives 450, and 999 × 10 s would be 999000
  // and is held at 65535. The KT form puts the time base in the top digit and the value as three
  // decimal digits below it, hence 0x1045.
  const ReadCase cases[] = {
      // Bits: first address + byte × 8 + bit
      {"A 1.0", Table::Bits, 8, [](PlcMemory& m) { m.outputImage[1] = 0x01; }, 1},
      {"A 127.7, last output", Table::Bits, 1023, [](PlcMemory& m) { m.outputImage[127] = 0x80; }, 1},
      {"E 1.2", Table::Bits, 10010, [](PlcMemory& m) { m.inputImage[1] = 0x04; }, 1},
      {"E 1.2 is not E 1.3", Table::Bits, 10011, [](PlcMemory& m) { m.inputImage[1] = 0x04; }, 0},
      {"M 255.7, last flag", Table::Bits, 22047, [](PlcMemory& m) { m.flagArea[255] = 0x80; }, 1},
      {"T 5 running", Table::Bits, 31005, timer(5, 30, 1, true), 1},
      {"T 5 never started", Table::Bits, 31005, [](PlcMemory&) {}, 0},
      // Registers
      {"AB 4", Table::Registers, 4, [](PlcMemory& m) { m.outputImage[4] = 0xC3; }, 0xC3},
      {"AW 4 is big-endian", Table::Registers, 1004,
       [](PlcMemory& m) { m.outputImage[4] = 0x80, m.outputImage[5] = 0x01; }, 0x8001},
      {"EB 127", Table::Registers, 10127, [](PlcMemory& m) { m.inputImage[127] = 9; }, 9},
      {"EW 126 reaches the last input byte", Table::Registers, 11126,
       [](PlcMemory& m) { m.inputImage[126] = 0x12, m.inputImage[127] = 0x34; }, 0x1234},
      {"MB 200", Table::Registers, 20200, [](PlcMemory& m) { m.flagArea[200] = 77; }, 77},
      {"MW 254", Table::Registers, 21254,
       [](PlcMemory& m) { m.flagArea[254] = 1, m.flagArea[255] = 2; }, 0x0102},
      {"T 1: 45 × 0.1 s in 10 ms", Table::Registers, 30001, timer(1, 45, 1, true), 450},
      {"T 2: 7 × 0.01 s", Table::Registers, 30002, timer(2, 7, 0, true), 7},
      {"T 3: 999 × 10 s stops at the register's top", Table::Registers, 30003,
       timer(3, 999, 3, true), 65535},
      {"T 1 as KT: 45.1", Table::Registers, 31001, timer(1, 45, 1, true), 0x1045},
      {"T 9 missing reads 0", Table::Registers, 30009, [](PlcMemory&) {}, 0},
      {"Z 3", Table::Registers, 40003, [](PlcMemory& m) { m.counterTable[3].value = 999; }, 999},
      {"Z 4 negative as two's complement", Table::Registers, 40004,
       [](PlcMemory& m) { m.counterTable[4].value = -2; }, 0xFFFE},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlcMemory m;
    c.set(m);
    // The read functions are called only for an address that Allowed accepts, so an expected 0
    // comes from a mapped operand and not from a gap.
    ASSERT_TRUE(Allowed(m, {kUnit, c.table, c.address, 1, false}));
    const int got = c.table == Table::Bits ? ReadBit(m, kUnit, c.address)
                                           : ReadRegister(m, kUnit, c.address);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ModbusMap, WritesLandWhereAPokeWould) {
  PlcMemory m;
  WriteBit(m, kUnit, 10000, true);  // E 0.0
  // Address 9 is 1 × 8 + 1, so byte 1 becomes 0x02.
  WriteBit(m, 0, 9, true);          // A 1.1, unit 0 alike
  WriteBit(m, kUnit, 20001, true);  // M 0.1
  WriteRegister(m, kUnit, 10005, 0x1FF);    // EB 5 takes the low byte
  // Word operands take the high byte first: 0xFE lands in byte 11 and 0xFF in byte 10.
  WriteRegister(m, kUnit, 1010, 0xFFFE);    // AW 10
  WriteRegister(m, kUnit, 21010, 0x1234);   // MW 10
  WriteRegister(m, kUnit, 40007, 0xFFFF);   // Z 7 := -1
  EXPECT_EQ(m.inputImage[0], 0x01);
  EXPECT_EQ(m.outputImage[1], 0x02);
  EXPECT_EQ(m.flagArea[0], 0x02);
  EXPECT_EQ(m.inputImage[5], 0xFF);
  EXPECT_EQ(m.outputImage[10], 0xFF);
  EXPECT_EQ(m.outputImage[11], 0xFE);
  EXPECT_EQ(m.flagArea[10], 0x12);
  EXPECT_EQ(m.flagArea[11], 0x34);
  EXPECT_EQ(m.counterTable[7].value, -1);
  // Clearing goes through the same address as setting and brings the byte back to 0.
  WriteBit(m, kUnit, 10000, false);
  EXPECT_EQ(m.inputImage[0], 0x00);
}

TEST(ModbusMap, DataBlocksByUnit) {
  PlcMemory m;
  m.dataBlockList.Create(10, 4);
  WriteRegister(m, 10, 3, 0xABCD);
  // Data words are signed, so the stored 0xABCD would compare as a negative number without the
  // cast.
  EXPECT_EQ(static_cast<uint16_t>(m.dataBlockList.Find(10)->words[3]), 0xABCD);
  EXPECT_EQ(ReadRegister(m, 10, 3), 0xABCD);
  EXPECT_EQ(ReadRegister(m, 10, 4), 0);   // beyond the block
  EXPECT_EQ(ReadRegister(m, 11, 0), 0);   // no such block
}

struct AllowCase {
  const char* name;
  // The fields are, in order, the unit, the table, the first address, the count and whether the
  // request writes.
  Access access;
  bool allowed;
};

TEST(ModbusMap, WhatARequestMayReach) {
  PlcMemory m;
  // Two blocks of different length: DB 10 ends after word 3, and DB 255 has the highest word a
  // request can reach, 254.
  m.dataBlockList.Create(10, 4);
  m.dataBlockList.Create(255, 255);
  using enum Table;
  // The whole range must fit into one row: 125 registers from 100 would end at 224, beyond AB 127.
  // For data blocks, reads and writes differ: a read past the end or of a missing block is allowed
  // and yields 0, a write there is refused, since there is no word to take the value.
  const AllowCase cases[] = {
      // The operand areas
      {"125 output bytes", {1, Registers, 0, 125, false}, true},
      {"a read running past AB 127", {1, Registers, 100, 125, false}, false},
      {"the gap between rows", {1, Registers, 500, 1, false}, false},
      {"all 1024 output bits", {1, Bits, 0, 1024, false}, true},
      {"one bit past the outputs", {1, Bits, 0, 1025, false}, false},
      {"writing inputs", {1, Bits, 10000, 16, true}, true},
      {"writing a timer bit", {1, Bits, 31000, 1, true}, false},
      {"reading a timer", {1, Registers, 30000, 128, false}, true},
      {"writing a timer", {1, Registers, 30000, 1, true}, false},
      {"writing counters", {1, Registers, 40000, 128, true}, true},
      {"past the last counter", {1, Registers, 40127, 2, false}, false},
      {"unit 0 is unit 1", {0, Registers, 21254, 1, true}, true},
      {"the top of the address space", {1, Registers, 65535, 1, false}, false},
      // Data blocks
      {"DW 0..3 of DB 10", {10, Registers, 0, 4, true}, true},
      {"a write past the block's length", {10, Registers, 2, 3, true}, false},
      {"a read past the block's length reads 0", {10, Registers, 0, 125, false}, true},
      {"a missing block reads", {12, Registers, 0, 10, false}, true},
      {"a missing block refuses writes", {12, Registers, 0, 1, true}, false},
      {"DW 254 of DB 255", {255, Registers, 254, 1, true}, true},
      {"there is no DW 255", {255, Registers, 255, 1, false}, false},
      {"no bits in a data block", {10, Bits, 0, 1, false}, false},
  };
  for (const AllowCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Allowed(m, c.access), c.allowed);
  }
}

// The README's table is the map's documentation: it must say what the code does.
TEST(ModbusMap, ReadmeTableIsTheMap) {
  // The path is joined by the compiler from adjacent literals, so ORVEX_SOURCE_DIR has to expand
  // to a string literal.
  std::ifstream readme(ORVEX_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme.is_open());
  std::vector<std::string> rows;
  bool inside = false;
  for (std::string line; std::getline(readme, line);) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The two marker comments in the README must stay, each at the start of its line, or no rows
    // are collected.
    if (line.rfind("<!-- modbus-map", 0) == 0) inside = true;
    else if (line.rfind("<!-- end of modbus-map", 0) == 0) inside = false;
    else if (inside && line.rfind("| bits", 0) == 0) rows.push_back(line);
    else if (inside && line.rfind("| registers", 0) == 0) rows.push_back(line);
  }
  std::vector<std::string> expected;
  for (const MapRow& row : AddressMap()) {
    std::ostringstream text;
    // The text must match the README character for character, including the spaces and the long
    // dash. The last address is first + count - 1, so a first of 0 and a count of 1024 print as
    // 0–1023.
    text << "| " << (row.table == Table::Bits ? "bits" : "registers") << " | " << row.first
         << "–" << row.first + row.count - 1 << " | " << row.operands << " | "
         << (row.writable ? "yes" : "no") << " |";
    expected.push_back(text.str());
  }
  // Comparing the vectors checks the order and the number of rows as well as their text.
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace orvex::modbus
