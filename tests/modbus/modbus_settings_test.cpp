/*
 * Checks that the Modbus settings are read from the profile text with defaults for what is missing
 * or invalid, and are written back without disturbing other sections.
 */
#include "modbus/modbus_settings.h"

#include <gtest/gtest.h>

namespace orvex::modbus {
namespace {

TEST(ModbusSettings, ReadFromTheSettingsFile) {
  const struct {
    const char* name;
    const char* text;
    ModbusSettings expected;
  } cases[] = {
      {"no section: off, this machine, 1502", "", {false, "127.0.0.1", 1502}},
      {"every key", "[modbus]\r\nActivo=1\r\nDireccion=0.0.0.0\r\nPuerto=502\r\n",
       {true, "0.0.0.0", 502}},
      {"a port that is none keeps 1502", "[Modbus]\r\nPuerto=70000\r\n", {false, "127.0.0.1", 1502}},
      {"a negative port too", "[Modbus]\r\nPuerto=-1\r\n", {false, "127.0.0.1", 1502}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadModbusSettings(ProfileFile::Parse(c.text)), c.expected);
  }
}

TEST(ModbusSettings, WrittenBesideTheOtherKeys) {
  ProfileFile p = ProfileFile::Parse("[Varios]\r\nServidor=2\r\n");
  const ModbusSettings s{true, "192.168.1.20", 1503};
  WriteModbusSettings(s, p);
  // The new section goes behind the existing one after a blank line.
  EXPECT_EQ(p.Text(),
            "[Varios]\r\nServidor=2\r\n\r\n[Modbus]\r\nActivo=1\r\nDireccion=192.168.1.20\r\n"
            "Puerto=1503\r\n");
  EXPECT_EQ(ReadModbusSettings(p), s);
}

}  // namespace
}  // namespace orvex::modbus
