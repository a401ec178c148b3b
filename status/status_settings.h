// The status cells' keys in the settings file: "StatusSt" + i holds the
// operand of cell i ("EB 5.0", "DW 10.3"; default "E 0.0"), "StatusCode" + i
// its format ("Bin", "Dec" or "Hex"; default "Dec"), in the section of the
// window ("VentanaStatusPC" or "VentanaStatusAG").
#pragma once

#include <string_view>

#include "platform/profile_file.h"
#include "status/status_cell.h"

namespace orvex {

inline constexpr const char* kPcStatusSection = "VentanaStatusPC";
inline constexpr const char* kAgStatusSection = "VentanaStatusAG";

// Cell i as a cell sets itself up from the keys: an unknown kind letter reads
// as E, a number that is no number as 0.
CellSetting ReadCellSetting(const ProfileFile& profile, std::string_view section, int index);
void WriteCellSetting(ProfileFile& profile, std::string_view section, int index,
                      const CellSetting& setting);

}  // namespace orvex
