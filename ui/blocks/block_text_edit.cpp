/*
 * A plain-text editor with a child widget at its left that shows statement numbers. The editor
 * reserves the strip through its viewport margins, places the child there on every resize and does
 * the child's painting itself, since the positions of the text lines are known to the editor.
 * Changes in line count, scrolling, content and font each lead to a new width or a repaint.
 */
#include "ui/blocks/block_text_edit.h"

#include <QPainter>
#include <QTextBlock>

namespace orvex {

// Only passes size and painting on to the editor, which as its parent also deletes it.
class LineMargin : public QWidget {
 public:
  explicit LineMargin(BlockTextEdit* edit) : QWidget(edit), edit_(edit) {}
  QSize sizeHint() const override { return {edit_->marginWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { edit_->paintMargin(event); }

 private:
  BlockTextEdit* edit_;
};

BlockTextEdit::BlockTextEdit(QWidget* parent) : QPlainTextEdit(parent), margin_(new LineMargin(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &BlockTextEdit::updateMarginWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    // A nonzero dy means the text was scrolled, so the margin's pixels move along with it;
    // otherwise only the rows that changed are repainted.
    if (dy)
      margin_->scroll(0, dy);
    else
      margin_->update(0, rect.y(), margin_->width(), rect.height());
  });
  // A line that becomes blank or stops being blank renumbers the lines below.
  connect(document(), &QTextDocument::contentsChanged, margin_, qOverload<>(&QWidget::update));
  updateMarginWidth();
}

int BlockTextEdit::marginWidth() const {
  int digits = 1;
  // Counts the digits of the line count, which no statement number can exceed: 1000 gives 4. At
  // least three are reserved, so the text does not shift sideways in shorter documents.
  for (int max = qMax(1, blockCount()); max >= 10; max /= 10) ++digits;
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void BlockTextEdit::updateMarginWidth() { setViewportMargins(marginWidth(), 0, 0, 0); }

void BlockTextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  margin_->setGeometry(QRect(r.left(), r.top(), marginWidth(), r.height()));
}

void BlockTextEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // paintMargin measures with the editor's font but draws with the margin's, so the two must
    // match.
    margin_->setFont(font());
    updateMarginWidth();
  }
}

QList<int> BlockTextEdit::statementNumbers() const {
  QList<int> numbers;
  int statement = 0;
  for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
    numbers.append(b.length() > 1 ? ++statement : 0);
  return numbers;
}

void BlockTextEdit::paintMargin(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), QColor(232, 232, 232));
  QTextBlock block = firstVisibleBlock();
  // Statements above the first visible line: one per non-blank line.
  int statement = 0;
  for (QTextBlock b = document()->firstBlock(); b.isValid() && b != block; b = b.next())
    if (b.length() > 1) ++statement;
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int width = margin_->width() - 4;
  painter.setPen(QColor(110, 110, 110));
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.length() > 1) {
      // Counted even when the line is not drawn, so that the numbers below stay right.
      ++statement;
      if (block.isVisible() && top + height >= event->rect().top())
        painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                         QString::number(statement));
    }
    block = block.next();
    top += height;
  }
}

}  // namespace orvex
