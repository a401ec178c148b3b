// "Conversión de archivos S5D", the block selection dialog of receiving blocks
// from the controller and of converting blocks of an S5D file: the four columns
// of the open dialog (OB, PB, FB, DB, five rows with paging), the source of the
// blocks, and the destination folder and file name the block files are written
// under.
#pragma once

#include <QDialog>
#include <array>

#include "editing/block_selection.h"
#include "ui/blocks/selection_grid.h"

class QLabel;
class QLineEdit;
class QAbstractButton;
class QRadioButton;
class QGridLayout;

namespace orvex {

class Services;

// The source as the dialog shows it: a text longer than 34 characters becomes
// its first 11 characters, " .. " and its last 17.
QString ShortSourceText(const QString& source);

class ConversionDialog : public QDialog {
  Q_OBJECT

 public:
  // destinationStart: where the "Archivo destino" file dialog starts (a file or
  // a folder; empty for the current folder).
  ConversionDialog(Services& services, const QString& source, const BlockDirectory& directory,
                   const QString& destinationStart, QWidget* parent = nullptr);

  const BlockSelection& selection() const { return selection_; }
  // After OK: the folder, ending in a separator, and the file name without extension.
  QString destinationDirectory() const;
  QString destinationName() const;
  // The control of that number (rows 111.., buttons 101.., 301.., 401.. 403),
  // or the edits 202 and 203.
  QAbstractButton* control(int number) const;
  QLineEdit* edit(int number) const;
  void accept() override;

 private:
  void chooseDestination();

  Services& services_;
  BlockSelection selection_;
  QString destinationStart_;
  QLineEdit* folder_ = nullptr;
  QLineEdit* name_ = nullptr;
  SelectionGrid grid_;
};

}  // namespace orvex
