/*
 * Turns a display text into glyph places, counting back from the fixed position of the last
 * character.
 */
#include "status/digit_layout.h"

namespace orvex {

int StatusGlyphX(char c) {
  if (c == ' ') return 0;
  if (c >= '0' && c <= '9') return 10 + 10 * (c - '0');
  if (c >= 'A' && c <= 'F') return 110 + 10 * (c - 'A');
  if (c == '-') return 170;
  if (c == '.') return 180;
  return -1;
}

std::vector<GlyphPlace> LayoutDigits(std::string_view text) {
  // Sixteen characters at step 10 start at 152 - 150 = 2; at step 12 they would start at -34.
  const bool narrow = text.size() >= 9;
  const int pitch = narrow ? 10 : 12;
  const int last = narrow ? 152 : 146;
  std::vector<GlyphPlace> places;
  places.reserve(text.size());
  const int count = static_cast<int>(text.size());
  for (int i = 0; i < count; ++i)
    places.push_back({StatusGlyphX(text[static_cast<size_t>(i)]), last - (count - 1 - i) * pitch});
  return places;
}

}  // namespace orvex
