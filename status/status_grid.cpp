/*
 * Limits a status window's grid, places its cells and derives how far it scrolls.
 */
#include "status/status_grid.h"

#include <algorithm>

namespace orvex {

GridSize ClampGrid(int rows, int columns) {
  GridSize grid{std::clamp(rows, 1, kStatusCells), std::clamp(columns, 1, kStatusCells)};
  // rows is 1 to kStatusCells by now, so the quotient is at least 1.
  grid.columns = std::min(grid.columns, kStatusCells / grid.rows);
  return grid;
}

CellPlace CellPosition(int index, int rows) {
  // With 3 rows, cell 5 gives i = 4: column 1, row 1, at (171, 96).
  const int i = index - 1;
  return {(i / rows) * kCellPitchX + 1, (i % rows) * kCellPitchY + 1};
}

int StatusScrollRange(int count, int pitch, int client) {
  return count * pitch - 5 >= client ? count * pitch : 0;
}

int StatusScrollMaximum(int count, int pitch, int client) {
  return std::max(0, StatusScrollRange(count, pitch, client) - client);
}

}  // namespace orvex
