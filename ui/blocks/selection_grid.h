// The four columns OB, PB, FB, DB of a block selection, as the open, print and
// S5D conversion dialogs lay them out: five rows each (radio buttons 111..),
// page buttons above and below (101..), and a bag that selects the whole
// column (301..). The rows show and change a BlockSelection that the dialog
// owns.
#pragma once

#include <QString>
#include <array>

#include "editing/block_selection.h"
#include "ui/blocks/selection_art.h"

class QGridLayout;
class QPushButton;
class QRadioButton;
class QWidget;

namespace orvex {

class Services;

// A push button with a selection picture, named by its control number.
QPushButton* SelectionButton(QWidget* parent, int number, SelectionArt art, const QString& text);

class SelectionGrid {
 public:
  // The buttons are children of owner; selection and services outlive it.
  SelectionGrid(QWidget* owner, BlockSelection& selection, Services& services);

  QGridLayout* layout() const { return grid_; }

 private:
  void addColumn(int column);
  void showColumn(int column);

  QWidget* owner_;
  BlockSelection& selection_;
  Services& services_;
  QGridLayout* grid_;
  std::array<std::array<QRadioButton*, BlockSelection::kRows>, BlockSelection::kColumns> rows_{};
};

}  // namespace orvex
