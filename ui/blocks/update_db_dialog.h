// "ActualDB": the words of one data block in memory, one at a time, chosen with
// a scroll bar that stops at the block's end and shown in a chosen constant
// format. It changes no word. While it is open the engine's current data block
// is the dialog's; the old one is back when it closes.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QScrollBar;

namespace orvex {

class Services;
class Simulation;

class UpdateDbDialog : public QDialog {
  Q_OBJECT

 public:
  UpdateDbDialog(Simulation& simulation, Services& services, int number, QWidget* parent = nullptr);

  int wordNumber() const;
  int16_t value() const { return value_; }
  char format() const { return format_; }
  QScrollBar* scrollBar() const { return scroll_; }
  // The format radio button of letter (B F M H T Z Y C) clicked.
  void chooseFormat(char letter);
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scrolled(int position);
  void showValue();

  Simulation& simulation_;
  Services& services_;
  int number_;
  int16_t savedDb_;
  int16_t value_ = 0;
  char format_ = 'F';
  QLineEdit* word_;
  QScrollBar* scroll_;
  QLineEdit* valueBox_;
  QButtonGroup* formats_;
};

}  // namespace orvex
