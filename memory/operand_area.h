// The operand areas as data (memory/operand_areas.def) and what is derived from
// them: the Area of a token, where an area's bytes are, its limits and errors.
// Statements, status cells and forcing all read the same rows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "memory/plc_memory.h"

namespace orvex {

// How a statement reaches an area's values.
enum class Access : uint8_t {
  Bit, Byte, Word, RightByte, LeftByte, Number, Constant, Block, Label, Peripheral
};

enum class Area : uint8_t {
  Absent,  // no operand area token
  Other,   // a token no operation knows
#define ORVEX_AREA(id, token, storage, access, last, rangeError, statusKind) id,
#include "memory/operand_areas.def"
#undef ORVEX_AREA
};

struct AreaInfo {
  std::string_view token;
  Storage storage;
  Access access;
  int16_t last;        // the highest number a statement names
  uint8_t rangeError;  // for a number beyond it
  int8_t statusKind;   // position in the status cells' kind selector, -1 for none
};

inline constexpr AreaInfo kAreaInfo[] = {
    {"", Storage::None, Access::Constant, 0, kErrSyntax, -1},  // Absent
    {"", Storage::None, Access::Constant, 0, kErrSyntax, -1},  // Other
#define ORVEX_AREA(id, token, storage, access, last, rangeError, statusKind) \
  {token, Storage::storage, Access::access, last, rangeError, statusKind},
#include "memory/operand_areas.def"
#undef ORVEX_AREA
};

constexpr const AreaInfo& InfoOf(Area area) { return kAreaInfo[static_cast<size_t>(area)]; }

// The area a token names: Area::Other for a token no operation knows.
Area AreaFromToken(std::string_view token);

// The area shown by position k (0..11) of the status cells' kind selector.
constexpr Area AreaOfStatusKind(int k) {
  for (size_t a = 0; a < std::size(kAreaInfo); ++a)
    if (kAreaInfo[a].statusKind == k) return static_cast<Area>(a);
  return Area::Other;
}

// The bytes of an input, output or flag area; the other storages have none.
inline uint8_t* AreaBytes(PlcMemory& m, Storage s) {
  switch (s) {
    case Storage::Input: return m.inputImage.data();
    case Storage::Output: return m.outputImage.data();
    case Storage::Flags: return m.flagArea.data();
    default: return nullptr;
  }
}
inline const uint8_t* AreaBytes(const PlcMemory& m, Storage s) {
  return AreaBytes(const_cast<PlcMemory&>(m), s);
}

// How many bytes of an input, output or flag area are live: the input and output
// images hold their shadow copies above these.
constexpr int AreaByteCount(Storage s) {
  switch (s) {
    case Storage::Input: case Storage::Output: return PlcMemory::kShadowOffset;
    case Storage::Flags: return PlcMemory::kFlagBytes;
    default: return 0;
  }
}

// A byte or word operand of an area with bytes: the number is in range when the
// last byte it touches is the area's last byte or below.
constexpr bool InRange(const AreaInfo& info, int n) {
  return static_cast<unsigned>(n) <= static_cast<unsigned>(info.last);
}

}  // namespace orvex
