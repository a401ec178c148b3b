/*
 * Draws a print job on a QPrinter through one QPainter. StartDocument opens the painter and
 * EndDocument closes it; drawing belongs between the two. StartPage only marks a page as pending,
 * and the first drawing call or EndPage makes it real through EnsurePage. SelectFont keeps the
 * font and its angle for the measuring and drawing calls that follow.
 */
#include "ui/blocks/printer_device.h"

#include <QFontMetrics>

#include "blocks/codepage.h"

namespace orvex {

namespace {
QString Text(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
}  // namespace

bool PrinterDevice::StartDocument() {
  printer_.setResolution(kResolution);
  printer_.setFullPage(true);
  printer_.setDocName(QString());
  pagesStarted_ = 0;
  pagePending_ = false;
  return painter_.begin(&printer_);
}

void PrinterDevice::EndDocument() {
  if (painter_.isActive()) painter_.end();
}

void PrinterDevice::StartPage() { pagePending_ = true; }

void PrinterDevice::EnsurePage() {
  if (!pagePending_) return;
  // begin() has already opened the first sheet, so three used pages need only two newPage() calls.
  if (pagesStarted_ > 0) printer_.newPage();
  ++pagesStarted_;
  pagePending_ = false;
}

void PrinterDevice::EndPage() { EnsurePage(); }

int PrinterDevice::PageWidth() const { return printer_.width(); }

void PrinterDevice::SelectFont(const PrintFont& font) {
  font_ = QFont(QString::fromStdString(font.face));
  // "Pica" is a typewriter face; where it is missing a fixed-pitch one stands in.
  font_.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
  font_.setFixedPitch(true);
  // QFont takes no pixel size below 1, so a height of zero or less becomes 1.
  font_.setPixelSize(qMax(1, font.height));
  font_.setWeight(QFont::DemiBold);
  escapement_ = font.escapement;
  if (painter_.isActive()) painter_.setFont(font_);
}

int PrinterDevice::AverageCharWidth() const {
  return QFontMetrics(font_, &printer_).averageCharWidth();
}

TextSize PrinterDevice::TextExtent(std::string_view text) const {
  const QFontMetrics metrics(font_, &printer_);
  return {metrics.horizontalAdvance(Text(text)), metrics.height()};
}

void PrinterDevice::TextOut(int x, int y, std::string_view text) {
  EnsurePage();
  painter_.setFont(font_);
  const QFontMetrics metrics(font_, &printer_);
  painter_.save();
  painter_.translate(x, y);
  // Escapement counts tenths of a degree counter-clockwise while rotate() turns clockwise, hence
  // the sign: 900 becomes -90 and the text runs upwards.
  if (escapement_ != 0) painter_.rotate(-escapement_ / 10.0);
  // Tabs stand every 8 average character widths from the start of the text.
  const int tab = 8 * metrics.averageCharWidth();
  int at = 0;
  const QStringList parts = Text(text).split(QLatin1Char('\t'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // Goes on to the next stop even from a stop: with tab 80, 35 moves to 80 and 80 to 160.
    if (i > 0) at = (at / tab + 1) * tab;
    painter_.drawText(at, metrics.ascent(), parts[i]);
    at += metrics.horizontalAdvance(parts[i]);
  }
  painter_.restore();
}

void PrinterDevice::Rectangle(int left, int top, int right, int bottom) {
  EnsurePage();
  painter_.save();
  painter_.setPen(QPen(Qt::black, 2));
  painter_.setBrush(Qt::NoBrush);
  // QRect counts both corners as inside, so the -1 makes 10 to 110 exactly 100 wide.
  painter_.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  painter_.restore();
}

}  // namespace orvex
