/*
 * Colours a statement line by walking its blank-separated fields from left to right. A counter
 * tells which field comes next and so which format applies. Lines are coloured independently, with
 * no state carried from one to the next. The formats and the set of mnemonics are built on first
 * use and shared by all highlighters.
 */
#include "ui/blocks/statement_highlighter.h"

#include <QSet>

#include "blocks/instruction_table.h"

namespace orvex {

namespace {

struct Formats {
  QTextCharFormat label, mnemonic, operand, constant, comment, marker;
  Formats() {
    label.setForeground(QColor(128, 0, 0));
    label.setFontWeight(QFont::Bold);
    mnemonic.setForeground(QColor(0, 0, 160));
    mnemonic.setFontWeight(QFont::Bold);
    operand.setForeground(QColor(0, 110, 110));
    constant.setForeground(QColor(150, 0, 150));
    comment.setForeground(QColor(0, 120, 0));
    comment.setFontItalic(true);
    marker.setForeground(Qt::white);
    marker.setBackground(QColor(200, 0, 0));
    marker.setFontWeight(QFont::Bold);
  }
};

const Formats& TheFormats() {
  static const Formats formats;
  return formats;
}

// Mnemonics go in as the table spells them, and a name with several entries is kept once.
// IsMnemonic upper-cases only the token, so the table's spelling must be upper case to match.
const QSet<QString>& Mnemonics() {
  static const QSet<QString> set = [] {
    QSet<QString> s;
    for (const InstructionEntry& entry : InstructionTable())
      s.insert(QString::fromLatin1(entry.Mnemonic().data(),
                                   static_cast<qsizetype>(entry.Mnemonic().size())));
    return s;
  }();
  return set;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

bool IsMnemonic(const QString& token) { return Mnemonics().contains(token.toUpper()); }

StatementHighlighter::StatementHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document) {}

// The fields as the line parser sees them: an optional label ending in a
// colon, the mnemonic, the operand area and address, then the comment.
void StatementHighlighter::highlightBlock(const QString& text) {
  const Formats& f = TheFormats();
  const qsizetype n = text.size();
  qsizetype i = 0;
  int field = 0;  // 0 label or mnemonic, 1 mnemonic, 2 area, 3 address, 4 comment
  bool constant = false;
  while (i < n) {
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n) break;
    if (text[i] == QLatin1Char(';') || field >= 4) {
      setFormat(int(i), int(n - i), f.comment);
      // Set after the comment format, so that the marker's colours win on its two characters.
      if (text[i] == QLatin1Char(';') && i + 1 < n && text[i + 1] == QLatin1Char('@'))
        setFormat(int(i), 2, f.marker);
      return;
    }
    qsizetype end = i;
    while (end < n && !IsBlank(text[end])) ++end;
    if (field == 0) {
      const qsizetype colon = text.indexOf(QLatin1Char(':'), i);
      // A colon beyond the first token belongs to a later field or a comment and makes no label.
      if (colon >= 0 && colon < end) {
        setFormat(int(i), int(colon + 1 - i), f.label);
        // Goes on right behind the colon, so "M1:L" without a blank still shows L as mnemonic.
        i = colon + 1;
        field = 1;
        continue;
      }
      field = 1;
    }
    const QString token = text.mid(i, end - i);
    if (field == 1) {
      // An unknown mnemonic stays uncoloured but still counts as a field, so its operands keep
      // their colours.
      if (IsMnemonic(token)) setFormat(int(i), int(end - i), f.mnemonic);
    } else if (field == 2) {
      // Two characters beginning with K, in either case, announce a constant; the flag carries
      // over to the next field.
      constant = token.size() == 2 && token[0].toUpper() == QLatin1Char('K');
      setFormat(int(i), int(end - i), constant ? f.constant : f.operand);
    } else {
      setFormat(int(i), int(end - i), constant ? f.constant : f.operand);
    }
    ++field;
    i = end;
  }
}

}  // namespace orvex
