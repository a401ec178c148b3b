// Block designations and the directory text that the link hands to the Módulos
// and Autómata menus.
//
// The directory text is a sequence of 5-character entries, at most 255
// characters (51 entries): the first character is a blank, the second the type
// letter O, P, F or D, the last three the number in decimal, right-aligned
// (" O  1", " D 10"). The text's own length is its length prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "link/link_error.h"

namespace orvex {

// "O01" -> OB 1; the letter O, P, F or D (either case) and two hexadecimal digits.
std::optional<BlockId> ParseDesignation(std::string_view designation);
// OB 1 -> "O01": the type letter and the low byte in two upper-case hex digits.
std::string DesignationText(const BlockId& id);

// Entries in the order given, as many as fit into capacity characters.
std::string DirectoryText(const std::vector<BlockId>& blocks, size_t capacity = 255);
// "OB  1": the list name and the number right-aligned in three places.
std::string BlockListName(const BlockId& id);

// Reads a directory text into the directory's columns: whole 5-character entries,
// characters 3 to 5 a decimal number, character 2 the list (D, F, O, P in either
// case), character 1 not looked at. On failure answers false with
// BadDirectoryNumber or UnknownDirectoryBlock and the entry.
bool ParseDirectoryText(std::string_view text, BlockDirectory& directory, LinkError& error);

// The text as a message box shows it: a comma after every entry but the last and
// a line break after every fifth comma.
std::string DirectoryDisplay(std::string_view text);

}  // namespace orvex
