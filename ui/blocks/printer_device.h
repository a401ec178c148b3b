// The PrintDevice of the desktop program: a QPrinter (a system printer or a PDF
// file) drawn with a QPainter at 300 dots per inch, the resolution the layout's
// units were made for.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include "editing/print_device.h"

namespace orvex {

class PrinterDevice : public PrintDevice {
 public:
  static constexpr int kResolution = 300;

  explicit PrinterDevice(QPrinter& printer) : printer_(printer) {}

  bool StartDocument() override;
  void EndDocument() override;
  void StartPage() override;
  void EndPage() override;
  int PageWidth() const override;
  void SelectFont(const PrintFont& font) override;
  int AverageCharWidth() const override;
  TextSize TextExtent(std::string_view text) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void Rectangle(int left, int top, int right, int bottom) override;

 private:
  // A page is started on the printer only when something is drawn on it or it
  // is ended, so that a page started last and never used stays out.
  void EnsurePage();

  QPrinter& printer_;
  QPainter painter_;
  QFont font_;
  int escapement_ = 0;
  bool pagePending_ = false;
  int pagesStarted_ = 0;
};

}  // namespace orvex
