// The program's settings as they live in memory between start and exit, and
// their keys in the settings file LUMET.INI.
//
// The settings are read once when the main window is set up and written once
// when it closes. The status windows keep their cells' keys (StatusSt<i>,
// StatusCode<i>) in the same file; reading and writing the settings leaves them,
// and every other key, as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/profile_file.h"
#include "platform/window_place.h"

namespace orvex {

struct FontDescription {
  std::string face = "SYSTEM";
  int height = 13;
  bool bold = true;
  bool italic = false;
  bool operator==(const FontDescription&) const = default;
};

struct Settings {
  // VentanaPrincipal
  int posX = 0, posY = 0, width = 640, height = 480;
  int maximized = 1;
  bool autoSyntax = false;
  bool autoMinimize = false;
  // VentanaEjecucion VentPC*, VentanaStatusPC StatusPC*, VentanaStatusAG StatusAG*
  WindowPlace rack, pcStatus, agStatus;
  // ConfiguracionStatus
  int pcRows = 1, pcColumns = 1, agRows = 1, agColumns = 1;
  // Varios: CanalSerie, Servidor, SalvarDB, CargarDB
  uint8_t serialPort = 1;
  uint8_t serverKind = 1;
  int saveDb = 0;
  // Switch-on with a program load creates the data blocks of the program's
  // data-block files of constants.
  bool loadDataBlocks = false;
  // Fuentes
  FontDescription editorFont, statusFont;
  bool operator==(const Settings&) const = default;
};

// Every key of the settings table in table order; a missing key gives the
// default above. Byte keys keep the low 8 bits of the number read, flags are true
// when non-zero, font faces are cut to 80 characters.
Settings ReadSettings(const ProfileFile& profile);
// Every key in table order, flags as "1" or "0".
void WriteSettings(const Settings& settings, ProfileFile& profile);

// $XDG_CONFIG_HOME/orvex/LUMET.INI when that variable holds an absolute path,
// else $HOME/.config/orvex/LUMET.INI, else LUMET.INI in the current folder.
std::filesystem::path DefaultSettingsPath();

}  // namespace orvex
