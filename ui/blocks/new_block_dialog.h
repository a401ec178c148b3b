// "NuevoModulo": the name, type and number of a new block; OK builds its file
// name (MOTOR, PB, 10 give MOTOR.P0A). An empty name, or one that is no plain
// file name, only beeps.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace orvex {

class Services;

class NewBlockDialog : public QDialog {
  Q_OBJECT

 public:
  NewBlockDialog(Services& services, const QString& programName, QWidget* parent = nullptr);

  // After OK: the block file name and its parts.
  QString fileName() const { return fileName_; }
  char typeLetter() const;
  int number() const;
  QLineEdit* nameEdit() const { return name_; }
  QScrollBar* numberBar() const { return number_; }
  // The type radio button of letter O, P, F or D clicked.
  void chooseType(char letter);
  void accept() override;

 private:
  Services& services_;
  QLineEdit* name_;
  QButtonGroup* types_;
  QScrollBar* number_;
  QLabel* display_;
  QString fileName_;
};

// A name that can stand before the point of a file name in the program's
// folder: no folder separators, no point, no control characters.
bool IsPlainBlockName(const QString& name);

}  // namespace orvex
