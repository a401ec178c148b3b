// Helpers for the status windows' tests: the settings of a grid and its cells,
// and a check of a cell's display against the pixels of the glyph strip.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "gui_fixture.h"
#include "scripted_controller.h"
#include "ui/platform/pictures.h"
#include "status/digit_layout.h"
#include "ui/status/status_cell_view.h"
#include "ui/status/status_commands.h"
#include "ui/status/status_window.h"

namespace orvex::test {

// Room for the main window, a status grid and its cells ("StatusSt1=MW 10.0",
// ...), in the section of the simulation's window unless told otherwise.
inline std::string StatusSettings(int rows, int columns, const std::string& cells = "",
                                  const char* section = "VentanaStatusPC") {
  return std::string(kRoomySettings) + "[ConfiguracionStatus]\r\nFilasStatusPC=" +
         std::to_string(rows) + "\r\nColumnasStatusPC=" + std::to_string(columns) +
         "\r\nFilasStatusAG=" + std::to_string(rows) + "\r\nColumnasStatusAG=" +
         std::to_string(columns) + "\r\n[" + section + "]\r\nStatusPCX=10\r\nStatusPCY=20\r\n"
         "StatusPCW=600\r\nStatusPCH=400\r\nStatusAGX=10\r\nStatusAGY=20\r\nStatusAGW=600\r\n"
         "StatusAGH=400\r\n" + cells;
}

// Empty when the display shows text exactly as the strip draws it: each glyph
// at its place, the ground left of the text untouched by older digits.
inline QString DisplayMismatch(const StatusCell& cell, const std::string& text) {
  const QImage shown = cell.displayPixmap().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage strip =
      Picture(QStringLiteral("Digitos"), QSize(190, 15)).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage ground = Picture(QStringLiteral("FondoDigitos"), QSize(163, 35))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  const int top = kGlyphTop - 30;
  const std::vector<GlyphPlace> places = LayoutDigits(text);
  for (size_t i = 0; i < places.size(); ++i) {
    const GlyphPlace& g = places[i];
    if (g.sourceX < 0) continue;
    if (shown.copy(g.x, top, kGlyphWidth, kGlyphHeight) !=
        strip.copy(g.sourceX, 0, kGlyphWidth, kGlyphHeight))
      return QStringLiteral("character %1 of \"%2\" at x %3").arg(i).arg(text.c_str()).arg(g.x);
  }
  const int left = places.empty() ? 163 : places.front().x;
  if (shown.copy(0, 0, left, 35) != ground.copy(0, 0, left, 35))
    return QStringLiteral("the ground left of \"%1\"").arg(text.c_str());
  return {};
}

}  // namespace orvex::test
