/*
 * Splits a line at whitespace with a string stream, and finds a place by counting from the text's
 * start.
 */
#include "platform/text_places.h"

#include <algorithm>
#include <sstream>

namespace orvex {

std::vector<std::string> LineWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TextPlace TextPlaceAt(std::string_view text, size_t offset) {
  TextPlace p;
  offset = std::min(offset, text.size());
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // After the two bytes of "é" the column is 2, since a continuation byte (10xxxxxx) adds
      // nothing.
      ++p.column;
    }
  }
  return p;
}

}  // namespace orvex
