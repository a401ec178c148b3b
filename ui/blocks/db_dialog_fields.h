// The fields the two data-block dialogs ("CrearDB" and "ActualDB") open with:
// the block's number (control 101) and a word number (102) beside its scroll
// bar (103), which runs over 0..255 with the up arrow counting up.
#pragma once

class QGridLayout;
class QLineEdit;
class QScrollBar;
class QString;
class QWidget;

namespace orvex {

struct DbWordFields {
  QLineEdit* word;
  QScrollBar* scroll;
};

// Row 0 of grid: caption and the number, right-aligned in three places.
void AddDbNumberRow(QGridLayout* grid, const QString& caption, int number, QWidget* parent);
// The word field, holding "0", and its scroll bar; the caller places them.
DbWordFields MakeDbWordFields(QWidget* parent);

}  // namespace orvex
