/*
 * Loads and saves the program's settings in a profile file and decides where that file lies by
 * default. One table, ForEachKey, ties section and key to a field of Settings; ReadSettings and
 * WriteSettings each pass it a callback that picks the conversion from the field's C++ type. A
 * setting added to the table is therefore both read and written.
 */
#include "shell/settings.h"

#include <cstdlib>
#include <type_traits>

namespace orvex {
namespace {

// How a key is stored: an integer, an integer of which the low 8 bits count, or
// a text.
enum class Stored { Integer, Byte, Text };

constexpr size_t kFaceLength = 80;

// The settings table, once: section, key, the field it fills and how its number
// is stored. Reading and writing both walk it, so they keep the same keys in the
// same order.
template <typename S, typename F>
void ForEachKey(S& s, F&& key) {
  using enum Stored;
  // S is const Settings when writing, so only the reading callback can assign to the fields.
  key("VentanaPrincipal", "PosicionX", s.posX, Integer);
  key("VentanaPrincipal", "PosicionY", s.posY, Integer);
  key("VentanaPrincipal", "Ancho", s.width, Integer);
  key("VentanaPrincipal", "Alto", s.height, Integer);
  key("VentanaPrincipal", "Maximizada", s.maximized, Integer);
  key("VentanaPrincipal", "SintaxisON", s.autoSyntax, Integer);
  key("VentanaPrincipal", "MinimizaON", s.autoMinimize, Integer);
  key("VentanaEjecucion", "VentPCX", s.rack.x, Integer);
  key("VentanaEjecucion", "VentPCY", s.rack.y, Integer);
  key("VentanaEjecucion", "VentPCW", s.rack.width, Integer);
  key("VentanaEjecucion", "VentPCH", s.rack.height, Integer);
  key("VentanaStatusPC", "StatusPCX", s.pcStatus.x, Integer);
  key("VentanaStatusPC", "StatusPCY", s.pcStatus.y, Integer);
  key("VentanaStatusPC", "StatusPCW", s.pcStatus.width, Integer);
  key("VentanaStatusPC", "StatusPCH", s.pcStatus.height, Integer);
  key("VentanaStatusAG", "StatusAGX", s.agStatus.x, Integer);
  key("VentanaStatusAG", "StatusAGY", s.agStatus.y, Integer);
  key("VentanaStatusAG", "StatusAGW", s.agStatus.width, Integer);
  key("VentanaStatusAG", "StatusAGH", s.agStatus.height, Integer);
  key("ConfiguracionStatus", "FilasStatusPC", s.pcRows, Integer);
  key("ConfiguracionStatus", "ColumnasStatusPC", s.pcColumns, Integer);
  key("ConfiguracionStatus", "FilasStatusAG", s.agRows, Integer);
  key("ConfiguracionStatus", "ColumnasStatusAG", s.agColumns, Integer);
  key("Varios", "CanalSerie", s.serialPort, Byte);
  key("Varios", "Servidor", s.serverKind, Byte);
  key("Varios", "SalvarDB", s.saveDb, Integer);
  key("Varios", "CargarDB", s.loadDataBlocks, Integer);
  // The callbacks recognise a text by its std::string type; the Text mark itself is not tested.
  key("Fuentes", "NombreFuenteEditor", s.editorFont.face, Text);
  key("Fuentes", "TamanoFuenteEditor", s.editorFont.height, Integer);
  key("Fuentes", "NegritaFuenteEditor", s.editorFont.bold, Byte);
  key("Fuentes", "CursivaFuenteEditor", s.editorFont.italic, Byte);
  key("Fuentes", "NombreFuenteStatus", s.statusFont.face, Text);
  key("Fuentes", "TamanoFuenteStatus", s.statusFont.height, Integer);
  key("Fuentes", "NegritaFuenteStatus", s.statusFont.bold, Byte);
  key("Fuentes", "CursivaFuenteStatus", s.statusFont.italic, Byte);
}

}  // namespace

Settings ReadSettings(const ProfileFile& profile) {
  Settings s;
  ForEachKey(s, [&](const char* section, const char* key, auto& field, Stored stored) {
    using T = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::string>) {
      field = profile.GetString(section, key, field, kFaceLength);
    } else {
      // The value the field already holds goes along as the default.
      int value = profile.GetInt(section, key, static_cast<int>(field));
      // Masking comes before the conversion: 256 marked Byte becomes 0 and makes a bool false,
      // while an Integer 256 makes it true.
      if (stored == Stored::Byte) value &= 0xFF;
      if constexpr (std::is_same_v<T, bool>)
        field = value != 0;
      else
        field = static_cast<T>(value);
    }
  });
  return s;
}

void WriteSettings(const Settings& settings, ProfileFile& profile) {
  ForEachKey(settings, [&](const char* section, const char* key, const auto& field, Stored) {
    using T = std::remove_cvref_t<decltype(field)>;
    // The fields are const here, so const is stripped as well; otherwise a text would not match
    // std::string.
    if constexpr (std::is_same_v<T, std::string>)
      profile.SetString(section, key, field);
    else if constexpr (std::is_same_v<T, bool>)
      profile.SetString(section, key, field ? "1" : "0");
    else
      profile.SetInt(section, key, static_cast<int>(field));
  });
}

std::filesystem::path DefaultSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; unset, empty or relative, it gives way to HOME. With
  // /cfg the result is /cfg/orvex/LUMET.INI.
  if (config && *config == '/') return std::filesystem::path(config) / "orvex" / "LUMET.INI";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "orvex" / "LUMET.INI";
  // Without either variable the path is relative, so the file depends on the working directory.
  return "LUMET.INI";
}

}  // namespace orvex
