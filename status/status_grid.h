// The grid of a status window: how many cells it holds, where cell i lies and
// how far the window scrolls.
#pragma once

#include "status/controller_status.h"

namespace orvex {

inline constexpr int kCellPitchX = 170;
inline constexpr int kCellPitchY = 95;
inline constexpr int kCellWidth = 165;
inline constexpr int kCellHeight = 90;

struct GridSize {
  int rows = 1;
  int columns = 1;
  int cells() const { return rows * columns; }
  bool operator==(const GridSize&) const = default;
};

// The grid a window builds from its settings: each side 1 to 50, and at most
// 50 cells. A hand-edited file may ask for more; the columns give way first
// (10 × 9 becomes 10 × 5), so every row the user asked for is still there.
GridSize ClampGrid(int rows, int columns);

// The top-left corner of cell i (1-based) in the scrolled area: the cells fill
// the grid column by column.
struct CellPlace {
  int x = 0;
  int y = 0;
  bool operator==(const CellPlace&) const = default;
};
CellPlace CellPosition(int index, int rows);

// The scroll range along one side: count cells of the pitch, shown in a client
// of that size. The whole extent when the cells (less the last margin of 5)
// do not fit, else 0; the scroll bar's maximum is the range less the client.
int StatusScrollRange(int count, int pitch, int client);
int StatusScrollMaximum(int count, int pitch, int client);

}  // namespace orvex
