// What printing draws on: a page device with fonts, text and rectangles, in the
// device's own units. The desktop program draws on a printer or a PDF file; the
// tests record the calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// The print font of the block store: weight 600, "Pica", modern pitch; height
// and escapement (tenths of a degree, 900 = rotated a quarter turn
// anticlockwise) are set by the printing.
struct PrintFont {
  int height = 0;
  int escapement = 0;
  int weight = 600;
  std::string face = "Pica";
  bool operator==(const PrintFont&) const = default;
};

struct TextSize {
  int width = 0;
  int height = 0;
};

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual bool StartDocument() = 0;
  virtual void EndDocument() = 0;
  virtual void StartPage() = 0;
  virtual void EndPage() = 0;
  virtual int PageWidth() const = 0;
  // Selects the font for the calls that follow.
  virtual void SelectFont(const PrintFont& font) = 0;
  // Of the selected font.
  virtual int AverageCharWidth() const = 0;
  virtual TextSize TextExtent(std::string_view text) const = 0;
  // Text in Windows-1252 bytes; (x, y) is the top left corner of its cell; tabs
  // stand at every 8 average character widths from x.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
};

}  // namespace orvex
