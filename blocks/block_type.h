// The block types, written once: the letter of a type in file names, statements
// and the store's lookups, the name messages show, the column of the block
// directory and the type code of the controller's block header. Code keeps a
// block's type as its letter (BlockRecord::Type); everything it knows about the
// letter comes from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace orvex {

enum class BlockType : uint8_t { OB, PB, FB, SB, DB };

struct BlockTypeInfo {
  BlockType type;
  char letter;
  std::string_view name;
  int directoryColumn;  // -1: the directory never lists sequence blocks
  uint8_t mc5Code;      // the type code of the block header
};

inline constexpr BlockTypeInfo kBlockTypes[] = {
    {BlockType::OB, 'O', "OB", 0, 0x10},
    {BlockType::PB, 'P', "PB", 1, 0x04},
    {BlockType::FB, 'F', "FB", 2, 0x08},
    {BlockType::SB, 'S', "SB", -1, 0x02},
    {BlockType::DB, 'D', "DB", 3, 0x01},
};
inline constexpr int kBlockTypeCount = static_cast<int>(std::size(kBlockTypes));
constexpr bool InTypeOrder() {
  for (int i = 0; i < kBlockTypeCount; ++i)
    if (static_cast<int>(kBlockTypes[i].type) != i) return false;
  return true;
}
static_assert(InTypeOrder(), "kBlockTypes lists the types in the order of BlockType");
inline constexpr int kDirectoryColumns = 4;

constexpr const BlockTypeInfo& InfoOf(BlockType type) { return kBlockTypes[static_cast<int>(type)]; }

// The type of each ASCII letter, -1 for none: a call looks its block up with
// one load.
inline constexpr std::array<int8_t, 128> kTypeOfLetter = [] {
  std::array<int8_t, 128> types{};
  types.fill(-1);
  for (const BlockTypeInfo& t : kBlockTypes)
    types[static_cast<size_t>(t.letter)] = static_cast<int8_t>(t.type);
  return types;
}();

// The index of a letter's type in kBlockTypes, -1 for a letter that names none.
constexpr int TypeIndexOfLetter(char letter) {
  const auto code = static_cast<unsigned char>(letter);
  return code < kTypeOfLetter.size() ? kTypeOfLetter[code] : -1;
}
// The type of a letter; null for a letter that names none.
constexpr const BlockTypeInfo* BlockTypeOfLetter(char letter) {
  const int type = TypeIndexOfLetter(letter);
  return type < 0 ? nullptr : &kBlockTypes[type];
}
// The type listed in a column of the directory; null for a column out of range.
constexpr const BlockTypeInfo* BlockTypeOfColumn(int column) {
  for (const BlockTypeInfo& t : kBlockTypes)
    if (t.directoryColumn >= 0 && t.directoryColumn == column) return &t;
  return nullptr;
}

// Blocks that hold statements: all but data blocks.
constexpr bool IsCodeBlockLetter(char letter) {
  const BlockTypeInfo* t = BlockTypeOfLetter(letter);
  return t && t->type != BlockType::DB;
}

}  // namespace orvex
