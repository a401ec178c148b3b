/*
 * Lays out the columns of a block selection and keeps them in step with it. Every click first
 * changes the BlockSelection and then calls showColumn, which rewrites that column's rows from it;
 * the buttons hold no state of their own that counts. Paging that the selection refuses only
 * beeps.
 */
#include "ui/blocks/selection_grid.h"

#include <QFont>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

#include "ui/platform/services.h"

namespace orvex {

QPushButton* SelectionButton(QWidget* parent, int number, SelectionArt art, const QString& text) {
  auto* button = new QPushButton(SelectionIcon(art), text, parent);
  button->setObjectName(QString::number(number));
  // Keeps Enter from pressing whichever of these buttons has the focus in a dialog.
  button->setAutoDefault(false);
  return button;
}

SelectionGrid::SelectionGrid(QWidget* owner, BlockSelection& selection, Services& services)
    : owner_(owner), selection_(selection), services_(services), grid_(new QGridLayout) {
  for (int k = 0; k < BlockSelection::kColumns; ++k) addColumn(k);
  for (int k = 0; k < BlockSelection::kColumns; ++k) showColumn(k);
}

// Control numbers follow from the column k and the row r: for k = 2 the page buttons are 105 and
// 106, row 3 is 134 and the bag is 303. The lambdas keep this, so the grid must stay at its
// address while its buttons can be clicked.
void SelectionGrid::addColumn(int k) {
  static const char* const kBags[] = {"OBs", "PBs", "FBs", "DBs"};
  QPushButton* up = SelectionButton(owner_, 101 + 2 * k, SelectionArt::PageUp, {});
  QPushButton* down = SelectionButton(owner_, 102 + 2 * k, SelectionArt::PageDown, {});
  grid_->addWidget(up, 0, k);
  QObject::connect(up, &QPushButton::clicked, owner_, [this, k] {
    if (!selection_.PageUp(k)) return services_.beep();
    showColumn(k);
  });
  for (int r = 0; r < BlockSelection::kRows; ++r) {
    auto* row = new QRadioButton(owner_);
    row->setObjectName(QString::number(111 + 10 * k + r));
    // All rows share one parent, where automatic exclusion would allow a single check mark across
    // all columns.
    row->setAutoExclusive(false);
    row->setFont(QFont(QStringLiteral("monospace")));
    grid_->addWidget(row, 1 + r, k);
    rows_[static_cast<size_t>(k)][static_cast<size_t>(r)] = row;
    // The grid sets the check mark itself, from the selection.
    QObject::connect(row, &QRadioButton::clicked, owner_, [this, k, r] {
      selection_.ClickRow(k, r);
      showColumn(k);
    });
  }
  // The fixed layout rows 6 and 7 fit five block rows in 1 to 5; a larger kRows would run into
  // them.
  grid_->addWidget(down, 6, k);
  QObject::connect(down, &QPushButton::clicked, owner_, [this, k] {
    if (!selection_.PageDown(k)) return services_.beep();
    showColumn(k);
  });
  QPushButton* bag = SelectionButton(owner_, 301 + k, SelectionArt::Bag, QString::fromLatin1(kBags[k]));
  grid_->addWidget(bag, 7, k);
  QObject::connect(bag, &QPushButton::clicked, owner_, [this, k] {
    selection_.SelectColumn(k);
    showColumn(k);
  });
}

void SelectionGrid::showColumn(int k) {
  for (int r = 0; r < BlockSelection::kRows; ++r) {
    QRadioButton* row = rows_[static_cast<size_t>(k)][static_cast<size_t>(r)];
    row->setText(QString::fromStdString(selection_.RowText(k, r)));
    row->setChecked(selection_.RowChecked(k, r));
  }
}

}  // namespace orvex
