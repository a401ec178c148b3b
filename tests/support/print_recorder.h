// A PrintDevice that records every call, for the tests of the print layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editing/print_device.h"

namespace orvex {

// Records every call; its fonts measure as a fixed-pitch font whose average
// width is 3/5 of its height, characters being one width each.
class RecordingPrintDevice : public PrintDevice {
 public:
  struct Call {
    std::string what;  // "start-doc", "end-doc", "start-page", "end-page", "text", "rect"
    int x = 0, y = 0, right = 0, bottom = 0;
    std::string text;
    PrintFont font;  // the font selected for "text"
  };

  bool StartDocument() override {
    record("start-doc");
    return true;
  }
  void EndDocument() override { record("end-doc"); }
  void StartPage() override { record("start-page"); }
  void EndPage() override { record("end-page"); }
  int PageWidth() const override { return pageWidth; }
  void SelectFont(const PrintFont& font) override { font_ = font; }
  int AverageCharWidth() const override { return font_.height * 3 / 5; }
  TextSize TextExtent(std::string_view text) const override {
    return {static_cast<int>(text.size()) * AverageCharWidth(), font_.height};
  }
  void TextOut(int x, int y, std::string_view text) override {
    Call& c = record("text");
    c.x = x;
    c.y = y;
    c.text = std::string(text);
    c.font = font_;
  }
  void Rectangle(int left, int top, int right, int bottom) override {
    Call& c = record("rect");
    c.x = left;
    c.y = top;
    c.right = right;
    c.bottom = bottom;
  }

  std::vector<Call> calls;
  int pageWidth = 2400;

 private:
  Call& record(const char* what) {
    calls.push_back(Call{});
    calls.back().what = what;
    return calls.back();
  }
  PrintFont font_;
};

}  // namespace orvex
