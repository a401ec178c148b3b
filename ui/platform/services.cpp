#include "ui/platform/services.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

#include "platform/host.h"

namespace orvex {

namespace {

QString PlainLines(const QString& text) {
  QString s = text;
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

// The text as rich text whose first line is set in the system's fixed-width
// font with its blanks kept; the other lines keep the box's own font.
QString FixedFirstLine(const QString& text) {
  const qsizetype end = text.indexOf(QLatin1Char('\n'));
  const QString first = end < 0 ? text : text.left(end);
  const QString rest = end < 0 ? QString() : text.mid(end + 1);
  // The face the alias ("monospace") stands for, so that rich text finds it.
  const QString family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  QString html = QStringLiteral("<span style=\"font-family:'%1'; white-space:pre;\">%2</span>")
                     .arg(family.toHtmlEscaped(), first.toHtmlEscaped());
  if (end >= 0) {
    html += QStringLiteral("<br>");
    html += rest.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  }
  return html;
}

QMessageBox::Icon BoxIcon(unsigned style) {
  switch (style & mb::kIconMask) {
    case mb::kIconStop:
      return QMessageBox::Critical;
    case mb::kIconQuestion:
      return QMessageBox::Question;
    case mb::kIconExclamation:
      return QMessageBox::Warning;
    case mb::kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct BoxButton {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<BoxButton> BoxButtons(unsigned style) {
  switch (style & mb::kButtonMask) {
    case mb::kOkCancel:
      return {{QMessageBox::Ok, mb::kIdOk}, {QMessageBox::Cancel, mb::kIdCancel}};
    case mb::kYesNoCancel:
      return {{QMessageBox::Yes, mb::kIdYes},
              {QMessageBox::No, mb::kIdNo},
              {QMessageBox::Cancel, mb::kIdCancel}};
    case mb::kYesNo:
      return {{QMessageBox::Yes, mb::kIdYes}, {QMessageBox::No, mb::kIdNo}};
    case mb::kRetryCancel:
      return {{QMessageBox::Retry, mb::kIdRetry}, {QMessageBox::Cancel, mb::kIdCancel}};
    default:
      return {{QMessageBox::Ok, mb::kIdOk}};
  }
}

// The Spanish names of the buttons, as every box of the program shows them.
QString ButtonText(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return QStringLiteral("Aceptar");
    case QMessageBox::Cancel:
      return QStringLiteral("Cancelar");
    case QMessageBox::Yes:
      return QStringLiteral("&Sí");
    case QMessageBox::No:
      return QStringLiteral("&No");
    case QMessageBox::Retry:
      return QStringLiteral("&Reintentar");
    default:
      return {};
  }
}

// A dialog shown under the wait cursor still wants the arrow.
class ArrowWhileWaiting {
 public:
  explicit ArrowWhileWaiting(int waitDepth) : active_(waitDepth > 0) {
    if (active_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowWhileWaiting() {
    if (active_) QApplication::restoreOverrideCursor();
  }
  ArrowWhileWaiting(const ArrowWhileWaiting&) = delete;
  ArrowWhileWaiting& operator=(const ArrowWhileWaiting&) = delete;

 private:
  bool active_;
};

// Makes the box wide enough for its caption: the window manager cuts a longer
// title, and an error report's caption names the block and line that failed.
// The caption is measured in bold, as title bars mostly show it, with room for
// the title bar's icon and buttons.
void FitCaption(QMessageBox& box, const QString& caption) {
  constexpr int kTitleBarExtras = 120;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont bold = box.font();
  bold.setBold(true);
  const int width = QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarExtras;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// A folder to open, or a file to select in its folder.
void StartAt(QFileDialog& dialog, const QString& path) {
  if (path.isEmpty()) return;
  if (QFileInfo(path).isDir())
    dialog.setDirectory(path);
  else
    dialog.selectFile(path);
}

// The style of family for a weight and slant (an oblique style counts as
// slanted, as italic does): the one the font system picks for them, which is
// the family's normal width; else the nearest by slant, then by weight. The
// dialog would otherwise take the family's first style, often an oblique one,
// for a style name it does not list.
QString MatchingStyle(const QString& family, int weight, bool slanted) {
  const QStringList styles = QFontDatabase::styles(family);
  QFont probe(family);
  probe.setWeight(static_cast<QFont::Weight>(weight));
  probe.setItalic(slanted);
  const QFontInfo picked(probe);
  if (picked.family() == family && styles.contains(picked.styleName())) return picked.styleName();
  QString best;
  int bestScore = 0;
  for (const QString& style : styles) {
    const QFont face = QFontDatabase::font(family, style, 10);
    const int score = (face.style() != QFont::StyleNormal) != slanted ? 100000 : 0;
    const int total = score + std::abs(face.weight() - weight);
    if (best.isEmpty() || total < bestScore) {
      best = style;
      bestScore = total;
    }
  }
  return best;
}

// Keeps the style the user had while only the family changes in the font
// dialog: the nearest style of the new family by weight and slant (the regular
// one for a regular font), where the dialog would pick the family's first.
class StyleKeeper : public QObject {
 public:
  StyleKeeper(QFontDialog& dialog, const QFont& start)
      : dialog_(dialog), family_(start.family()), weight_(start.weight()),
        slanted_(start.style() != QFont::StyleNormal) {
    connect(&dialog, &QFontDialog::currentFontChanged, this, &StyleKeeper::changed);
  }

 private:
  void changed(const QFont& font) {
    if (adjusting_) return;
    if (font.family() == family_) {
      // The user chose a style: it is the one kept from now on.
      weight_ = font.weight();
      slanted_ = font.style() != QFont::StyleNormal;
      return;
    }
    family_ = font.family();
    const QString style = MatchingStyle(family_, weight_, slanted_);
    if (style.isEmpty() || style == font.styleName()) return;
    QFont kept(family_);
    kept.setStyleName(style);
    kept.setPointSize(font.pointSize() > 0 ? font.pointSize() : 10);
    adjusting_ = true;
    dialog_.setCurrentFont(kept);
    adjusting_ = false;
  }

  QFontDialog& dialog_;
  QString family_;
  int weight_;
  bool slanted_;
  bool adjusting_ = false;
};

}  // namespace

QFont FontForDialog(const QFont& font) {
  const QFontInfo info(font);
  QFont shown(info.family());
  const QString style = MatchingStyle(info.family(), info.weight(), info.style() != QFont::StyleNormal);
  shown.setStyleName(style.isEmpty() ? info.styleName() : style);
  shown.setWeight(static_cast<QFont::Weight>(info.weight()));
  shown.setItalic(info.italic());
  shown.setPointSize(qMax(1, info.pointSize()));
  return shown;
}

QtServices::~QtServices() {
  while (waitDepth_ > 0) setWaitCursor(false);
}

int QtServices::messageBox(QWidget* owner, const QString& text, const QString& caption,
                           unsigned style) {
  QMessageBox box(BoxIcon(style), caption, PlainLines(text), QMessageBox::NoButton, owner);
  if (style & mb::kFixedFirstLine) {
    box.setTextFormat(Qt::RichText);
    box.setText(FixedFirstLine(PlainLines(text)));
  }
  const std::vector<BoxButton> buttons = BoxButtons(style);
  for (const BoxButton& b : buttons) box.addButton(b.button)->setText(ButtonText(b.button));
  box.setDefaultButton(buttons.front().button);
  FitCaption(box, caption);
  ArrowWhileWaiting arrow(waitDepth_);
  const int pressed = box.exec();
  for (const BoxButton& b : buttons)
    if (pressed == b.button) return b.answer;
  // Escape or the title bar's close button: Cancel where the box has one.
  for (const BoxButton& b : buttons)
    if (b.answer == mb::kIdCancel || b.answer == mb::kIdNo) return b.answer;
  return buttons.front().answer;
}

void QtServices::beep() { QApplication::beep(); }

void QtServices::setWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitDepth_;
  } else if (waitDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitDepth_;
  }
}

bool QtServices::fileDialog(QWidget* owner, const QString& caption, const QStringList& filters,
                            QString& path, bool save) {
  QFileDialog dialog(owner, caption);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  StartAt(dialog, path);
  ArrowWhileWaiting arrow(waitDepth_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().front();
  return true;
}

bool QtServices::openFile(QWidget* owner, const QString& caption, const QStringList& filters,
                          QString& path) {
  return fileDialog(owner, caption, filters, path, false);
}

bool QtServices::saveFile(QWidget* owner, const QString& caption, const QStringList& filters,
                          QString& path) {
  return fileDialog(owner, caption, filters, path, true);
}

bool QtServices::chooseFont(QWidget* owner, QFont& font) {
  QFontDialog dialog(owner);
  dialog.setCurrentFont(FontForDialog(font));
  // What the dialog shows at first, in its own terms: OK with that still
  // selected is no change, and the font stays exactly as it was given.
  const QFont shown = dialog.currentFont();
  StyleKeeper keeper(dialog, shown);
  ArrowWhileWaiting arrow(waitDepth_);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (dialog.selectedFont() != shown) font = dialog.selectedFont();
  return true;
}

int QtServices::execDialog(QDialog& dialog) {
  ArrowWhileWaiting arrow(waitDepth_);
  return dialog.exec();
}

}  // namespace orvex
