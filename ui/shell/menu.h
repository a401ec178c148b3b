// The main menu as data: every popup and command of the main window. The menu
// bar is built from this table; the command numbers are in ui/platform/commands.h.
#pragma once

#include <span>

#include "ui/platform/commands.h"

namespace orvex {

struct MenuCommand {
  int number;        // 0 is a separator line
  const char* text;  // "&" marks the mnemonic; after "\t" the accelerator shown
};

struct MenuPopup {
  const char* title;
  std::span<const MenuCommand> commands;
};

// The popups in menu-bar order; the seventh ("&Ventana") carries the window list.
std::span<const MenuPopup> MainMenu();
inline constexpr int kWindowMenuIndex = 6;

}  // namespace orvex
