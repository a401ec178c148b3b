/*
 * Loads and stores one status cell as two texts under numbered keys, leaving the conversion both
 * ways to the operand functions.
 */
#include "status/status_settings.h"

#include <string>

namespace orvex {
namespace {

// "StatusSt" and 3 give "StatusSt3"; reading and writing must build the same key.
std::string Key(const char* stem, int index) { return stem + std::to_string(index); }

}  // namespace

CellSetting ReadCellSetting(const ProfileFile& profile, std::string_view section, int index) {
  CellSetting setting;
  setting.ref = OperandFromStatusSetting(profile.GetString(section, Key("StatusSt", index), "E 0.0"));
  // "Dec" is neither "Bin" nor "Hex", so the default comes out as decimal.
  setting.format = FormatFromStatusCode(profile.GetString(section, Key("StatusCode", index), "Dec"));
  return setting;
}

void WriteCellSetting(ProfileFile& profile, std::string_view section, int index,
                      const CellSetting& setting) {
  profile.SetString(section, Key("StatusSt", index), OperandText(setting.ref));
  profile.SetString(section, Key("StatusCode", index), StatusCodeText(setting.format));
}

}  // namespace orvex
