// The about box "DLGABOUT", shown at every start and by command 900.
#pragma once

#include <QDialog>

namespace orvex {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace orvex
