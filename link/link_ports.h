// Which device each port of CanalSerie names: the keys COM1 to COM4 of the
// settings section [PuertosSerie], by default /dev/ttyS0 to /dev/ttyS3. A path
// to a virtual controller's terminal works the same.
#pragma once

#include <array>
#include <string>

#include "platform/profile_file.h"

namespace orvex {

struct LinkPorts {
  std::array<std::string, 4> devices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  // Port 1..4; any other number is taken as port 1.
  const std::string& Device(int port) const { return devices[port >= 1 && port <= 4 ? port - 1 : 0]; }
};

LinkPorts ReadLinkPorts(const ProfileFile& profile);

}  // namespace orvex
