// "CrearDB": creates a data block in the controller's memory with a chosen
// number of words, each holding the default value typed in. Invalid or
// out-of-range input beeps and blocks the accept button.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace orvex {

class Services;
class Simulation;

class CreateDbDialog : public QDialog {
  Q_OBJECT

 public:
  CreateDbDialog(Simulation& simulation, Services& services, int number, QWidget* parent = nullptr);

  int wordCount() const { return wordCount_; }
  int defaultValue() const { return defaultValue_; }
  // Button 401.
  void accept() override;

 private:
  bool readNumberField(const QLineEdit* field, int low, int high, int& value);
  void wordCountEdited();
  void defaultValueEdited();
  void scrolled(int position);

  Simulation& simulation_;
  Services& services_;
  int number_;
  int wordCount_ = 0;
  int defaultValue_ = 0;
  int error_ = 0;
  QLineEdit* words_;
  QScrollBar* scroll_;
  QLineEdit* value_;
};

// A decimal integer as the dialog boxes read it: blanks around it allowed.
bool ReadDialogInteger(const QString& text, long long& value);

}  // namespace orvex
