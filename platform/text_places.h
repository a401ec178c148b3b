// Two readings of plain text that the script runner and the file readers
// share: a line's words, and where a byte of a text stands for a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// The words of one script line, split at blanks: how orvex-run reads a
// command, and how an exercise checks the commands it will be given.
std::vector<std::string> LineWords(const std::string& line);

// The line and column, from 1, of a byte offset of the text (an offset past
// the end stands for the end). Columns count characters, not the bytes of
// UTF-8, as an editor shows them.
struct TextPlace {
  int line = 1;
  int column = 1;
};
TextPlace TextPlaceAt(std::string_view text, size_t offset);

}  // namespace orvex
