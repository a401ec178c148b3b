// The server's settings in LUMET.INI: section [Modbus], keys Activo (0 or 1),
// Direccion (the IPv4 address to listen on) and Puerto. Other keys of the file
// are left as they are.
#pragma once

#include <string>

#include "platform/profile_file.h"

namespace orvex::modbus {

struct ModbusSettings {
  bool active = false;
  std::string address = "127.0.0.1";  // this machine only, unless told otherwise
  int port = 1502;
  bool operator==(const ModbusSettings&) const = default;
};

// A missing key gives its default; a port outside 0..65535 gives 1502.
ModbusSettings ReadModbusSettings(const ProfileFile& profile);
void WriteModbusSettings(const ModbusSettings& settings, ProfileFile& profile);

}  // namespace orvex::modbus
