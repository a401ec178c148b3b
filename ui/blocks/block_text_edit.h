// The edit control of the block editors: a plain-text editor with a margin that
// numbers the statement lines as error reports and the step window count them
// (blank lines make no statement and get no number).
#pragma once

#include <QPlainTextEdit>

namespace orvex {

class BlockTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit BlockTextEdit(QWidget* parent = nullptr);

  int marginWidth() const;
  // The statement number of every text line: 0 for a blank line.
  QList<int> statementNumbers() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class LineMargin;
  void paintMargin(QPaintEvent* event);
  void updateMarginWidth();

  QWidget* margin_;
};

}  // namespace orvex
