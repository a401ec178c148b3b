// A child window's last position and size, as the settings keep it.
#pragma once

namespace orvex {

struct WindowPlace {
  int x = 0, y = 0, width = 320, height = 240;
  bool operator==(const WindowPlace&) const = default;
};

}  // namespace orvex
