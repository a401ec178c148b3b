/*
 * Maps the server settings to and from a profile held in memory; loading and saving the file is
 * the caller's part.
 */
#include "modbus/modbus_settings.h"

namespace orvex::modbus {
namespace {
constexpr const char* kSection = "Modbus";
}

ModbusSettings ReadModbusSettings(const ProfileFile& profile) {
  ModbusSettings s;
  // Any number but 0 counts as active: 2 reads as true and is written back as 1.
  s.active = profile.GetInt(kSection, "Activo", 0) != 0;
  s.address = profile.GetString(kSection, "Direccion", s.address, 64);
  const int port = profile.GetInt(kSection, "Puerto", s.port);
  if (port >= 0 && port <= 65535) s.port = port;
  return s;
}

void WriteModbusSettings(const ModbusSettings& settings, ProfileFile& profile) {
  profile.SetString(kSection, "Activo", settings.active ? "1" : "0");
  profile.SetString(kSection, "Direccion", settings.address);
  profile.SetInt(kSection, "Puerto", settings.port);
}

}  // namespace orvex::modbus
