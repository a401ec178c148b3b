// Colours of a program editor's statement lines: label, mnemonic (a statement
// key of the instruction table), operand, constant, comment and the breakpoint
// marker ";@". Only the look changes; the text stays as typed.
#pragma once

#include <QSyntaxHighlighter>

namespace orvex {

class StatementHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit StatementHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;
};

// Whether the token (upper-cased) is a mnemonic of the instruction table.
bool IsMnemonic(const QString& token);

}  // namespace orvex
