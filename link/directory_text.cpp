/*
 * Converts block identities to and from text: a three-character designation with a hexadecimal
 * number, and a directory text with decimal numbers. The directory text has no separators or
 * count, so its writer, parser and display formatter all step through it by the same entry width
 * of five. The functions share no state.
 */
#include "link/directory_text.h"

#include <cstdio>

#include "blocks/block_type.h"
#include "memory/operand.h"

namespace orvex {

namespace {
char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::optional<BlockId> ParseDesignation(std::string_view designation) {
  if (designation.size() != 3) return std::nullopt;
  const char type = UpperLetter(designation[0]);
  const BlockTypeInfo* listed = BlockTypeOfLetter(type);
  if (!listed || listed->directoryColumn < 0) return std::nullopt;
  const int high = UpperHexDigit(UpperLetter(designation[1]));
  const int low = UpperHexDigit(UpperLetter(designation[2]));
  if (high < 0 || low < 0) return std::nullopt;
  // "D0A" gives type D and number 0 * 16 + 10 = 10.
  return BlockId{type, high * 16 + low};
}

std::string DesignationText(const BlockId& id) { return id.type + HexByteText(id.number); }

std::string DirectoryText(const std::vector<BlockId>& blocks, size_t capacity) {
  std::string text;
  for (const BlockId& id : blocks) {
    // Only whole entries are written: a capacity of 255 holds 51, and further blocks are dropped
    // silently.
    if (text.size() + 5 > capacity) break;
    char entry[8];
    // The mask keeps the number within three digits, since %3d pads but never shortens.
    std::snprintf(entry, sizeof entry, " %c%3d", id.type, id.number & 0xFF);
    text += entry;
  }
  return text;
}

std::string BlockListName(const BlockId& id) {
  char name[8];
  std::snprintf(name, sizeof name, "%cB%3d", id.type, id.number);
  return name;
}

bool ParseDirectoryText(std::string_view text, BlockDirectory& directory, LinkError& error) {
  // A tail shorter than five characters is ignored; entries added before a failure stay in the
  // directory.
  for (size_t at = 0; at + 5 <= text.size(); at += 5) {
    const std::string_view entry = text.substr(at, 5);
    const std::optional<int32_t> number = ParseWholeNumber(entry.substr(2, 3));
    if (!number) {
      error = LinkErrorKind::BadDirectoryNumber;
      return false;
    }
    const char type = UpperLetter(entry[1]);
    if (std::string_view("DFOP").find(type) == std::string_view::npos) {
      error = {LinkErrorKind::UnknownDirectoryBlock, std::string(entry)};
      return false;
    }
    directory.Add(type, static_cast<int16_t>(*number));
  }
  return true;
}

std::string DirectoryDisplay(std::string_view text) {
  std::string out;
  int entries = 0;
  for (size_t at = 0; at < text.size(); at += 5) {
    if (at > 0) {
      out += ',';
      // Counts separators, so the sixth entry starts the second row.
      if (++entries % 5 == 0) out += '\r';
    }
    out += text.substr(at, 5);
  }
  return out;
}

}  // namespace orvex
