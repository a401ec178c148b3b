// The block selection dialogs: "AbrirDlg" (open blocks into editors) and
// "ImpreDlg" (print blocks, with the print options). Four columns OB, PB, FB,
// DB of five rows with paging; the choice itself lives in BlockSelection.
#pragma once

#include <QDialog>
#include <array>

#include "editing/block_selection.h"
#include "editing/print_layout.h"
#include "ui/blocks/selection_grid.h"

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QVBoxLayout;
class QRadioButton;
class QToolButton;

namespace orvex {

class Services;

class SelectionDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Open, Print };
  // The result of button 403 "Abrir" (open dialog only).
  static constexpr int kOtherProgram = 403;

  SelectionDialog(Kind kind, Services& services, const QString& programName,
                  const BlockDirectory& directory, const PrintOptions& options = {},
                  QWidget* parent = nullptr);

  const BlockSelection& selection() const { return selection_; }
  const PrintOptions& options() const { return options_; }
  // The control of that number (rows 111.., buttons 101.., 301.., 401.., 501..).
  QAbstractButton* control(int number) const;
  void accept() override;

 private:
  void addPrintOptions(QVBoxLayout* layout);

  Kind kind_;
  Services& services_;
  BlockSelection selection_;
  PrintOptions options_;
  SelectionGrid grid_;
};

}  // namespace orvex
