// Where a status cell's display puts each character of its text: glyphs of
// 8 × 15 taken from the strip "Digitos" (190 × 15), right-aligned.
#pragma once

#include <string_view>
#include <vector>

namespace orvex {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 15;
inline constexpr int kGlyphTop = 40;  // in cell coordinates; the display starts at y 30

// Source x of a character in the strip: blank 0, "0".."9" 10..100, "A".."F"
// 110..160, "-" 170, "." 180; -1 for a character without a glyph, which takes
// its place and draws nothing.
int StatusGlyphX(char c);

struct GlyphPlace {
  int sourceX = 0;  // -1: nothing drawn
  int x = 0;        // left edge in cell coordinates
  bool operator==(const GlyphPlace&) const = default;
};
// Texts shorter than 9 characters step 12 and put their last character at
// x 146; longer ones step 10 and end at x 152, so 16 binary digits fit.
std::vector<GlyphPlace> LayoutDigits(std::string_view text);

}  // namespace orvex
