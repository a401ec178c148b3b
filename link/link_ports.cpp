/*
 * Looks up COM1 to COM4 in turn, offering the device already preset for each port as the default.
 */
#include "link/link_ports.h"

namespace orvex {

LinkPorts ReadLinkPorts(const ProfileFile& profile) {
  LinkPorts ports;
  for (size_t i = 0; i < ports.devices.size(); ++i) {
    const std::string key = "COM" + std::to_string(i + 1);
    ports.devices[i] = profile.GetString("PuertosSerie", key, ports.devices[i]);
  }
  return ports;
}

}  // namespace orvex
