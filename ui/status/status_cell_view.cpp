/*
 * Shows the value of one operand as a row of glyphs, with three scroll bars to choose the operand
 * and three radios to choose the format. StatusCell builds the controls and draws into the image
 * display_, which paintEvent puts on the screen. PcStatusCell reads its value from the simulated
 * memory in refresh(), while AgStatusCell is handed one through draw(). Both ask shown_ first
 * whether the reading needs drawing, and only then make the text. A moved bar or a clicked radio
 * ends in selectorMoved or formatChosen, where the two kinds of cell differ.
 */
#include "ui/status/status_cell_view.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "simulation/simulation.h"
#include "ui/platform/pictures.h"
#include "ui/platform/services.h"
#include "status/digit_layout.h"

namespace orvex {

namespace {

// The background picture is larger than the cell, so its right and bottom edges are cut off. The
// display fills rows 30 to 64 (30 + 35 - 1), and the radios start at row 63, over its last two
// rows.
constexpr QSize kClient(163, 88);
constexpr QSize kBackground(165, 95);
constexpr QSize kDisplay(163, 35);
constexpr QSize kStrip(190, 15);
constexpr int kDisplayTop = 30;
constexpr int kFieldX[3] = {5, 59, 113};
constexpr int kRadioX[3] = {2, 53, 110};
// The index is also the radio's id in the button group, so the clicked id selects the format
// directly.
constexpr DisplayFormat kFormats[3] = {DisplayFormat::Binary, DisplayFormat::Decimal,
                                       DisplayFormat::Hex};
const char* const kRadioTexts[3] = {"Bin", "Dec", "Hex"};

int FormatIndex(DisplayFormat format) {
  return format == DisplayFormat::Binary ? 0 : format == DisplayFormat::Hex ? 2 : 1;
}

// Index 0 is for the cell outside the display, 1 for the display while acquiring and 2 for the
// display otherwise. The cursors are made at the first call, as they need a running application;
// the index is not checked.
const QCursor& Cursor(int which) {
  static const QCursor cursors[3] = {
      NamedCursor(QStringLiteral("MANO"), QPoint(11, 1), Qt::PointingHandCursor),
      NamedCursor(QStringLiteral("Tijeras"), QPoint(4, 4), Qt::CrossCursor),
      NamedCursor(QStringLiteral("Jack"), QPoint(2, 2), Qt::UpArrowCursor),
  };
  return cursors[which];
}

// The display's ground and the strip of glyphs as opaque images at the
// screen's pixel ratio, shared by every cell. copyable: whole pixels per
// point and no transparency, so that drawing a glyph is copying its pixels.
struct DisplayArt {
  QImage ground, strip;
  int ratio = 1;
  bool copyable = false;
};

// Stops at the first pixel that is not opaque. An image without pixels passes, so Art checks the
// sizes as well.
bool Opaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 255) return false;
  return true;
}

// Keeps the art for one pixel ratio and makes it again when another is asked for. made starts at
// 0, which no screen has, so the first call builds it.
const DisplayArt& Art(qreal ratio) {
  static DisplayArt art;
  static qreal made = 0;
  if (made != ratio) {
    made = ratio;
    const QImage ground = Picture(QStringLiteral("FondoDigitos"), kDisplay).toImage();
    const QImage strip = Picture(QStringLiteral("Digitos"), kStrip).toImage();
    art.ratio = static_cast<int>(ratio);
    // A ratio of 1.5 becomes 1 as an integer and fails the comparison. At ratio 2 the ground must
    // measure 326 × 70 pixels and the strip 380 × 30, or plain copying would miss its place.
    art.copyable = art.ratio == ratio && art.ratio >= 1 && Opaque(ground) && Opaque(strip) &&
                   ground.size() == kDisplay * art.ratio && strip.size() == kStrip * art.ratio;
    // Converted only after the opacity test, because RGB32 drops the alpha that the test reads. It
    // gives the 4 bytes per pixel that CopyPixels counts on, the same as in display_.
    art.ground = ground.convertToFormat(QImage::Format_RGB32);
    art.strip = strip.convertToFormat(QImage::Format_RGB32);
  }
  return art;
}

// Copies w × h pixels (of 4 bytes) from (sx, sy) of one image to (dx, dy) of another.
void CopyPixels(const QImage& from, int sx, int sy, QImage& to, int dx, int dy, int w, int h) {
  // Goes row by row, since each image has its own line length. Nothing is clipped: the rectangle
  // must lie inside both images.
  for (int row = 0; row < h; ++row)
    std::memcpy(to.scanLine(dy + row) + 4 * dx, from.constScanLine(sy + row) + 4 * sx, 4 * static_cast<size_t>(w));
}

}  // namespace

// StatusCell

StatusCell::StatusCell(CellSide side, int index, const CellSetting& setting, Services& services,
                       QWidget* parent)
    : QWidget(parent),
      services_(services),
      selectors_(side),
      format_(setting.format),
      index_(index) {
  setFixedSize(kClient);
  // Qt no longer clears the cell before painting, so paintEvent has to cover every pixel it is
  // asked for.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Cursor(0));
  const qreal ratio = devicePixelRatioF();
  // Sized in device pixels, 326 × 70 at ratio 2. With the ratio set on the image, a painter on it
  // still works in the cell's own units.
  display_ = QImage(kDisplay * ratio, QImage::Format_RGB32);
  display_.setDevicePixelRatio(ratio);
  display_.fill(Qt::black);
  background_ = Picture(QStringLiteral("FondoStatus"), kBackground);
  for (int i = 0; i < 3; ++i) {
    auto* field = new QLineEdit(this);
    field->setGeometry(kFieldX[i], 5, 35, 23);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(3);
    field->installEventFilter(this);
    fields_[static_cast<size_t>(i)] = field;
    auto* bar = new QScrollBar(Qt::Vertical, this);
    bar->setGeometry(kFieldX[i] + 35, 5, 12, 23);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // A child without a cursor of its own would show the cell's hand.
    bar->setCursor(Qt::ArrowCursor);
    bars_[static_cast<size_t>(i)] = bar;
    connect(bar, &QScrollBar::valueChanged, this, [this, i](int position) { moved(i, position); });
  }
  group_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromLatin1(kRadioTexts[i]), this);
    radio->setGeometry(kRadioX[i], 63, 50, 20);
    radio->setCursor(Qt::ArrowCursor);
    group_->addButton(radio, i);
    radios_[static_cast<size_t>(i)] = radio;
  }
  radios_[static_cast<size_t>(FormatIndex(format_))]->setChecked(true);
  // idClicked comes from the user's clicks only, not from setChecked, so formatChosen does not run
  // during construction.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    format_ = kFormats[id];
    formatChosen();
  });
  // The bars take their ranges from selectors_, so it is set up first. The display stays black
  // here; each derived constructor draws the first value.
  selectors_.Setup(setting.ref);
  showSelectors();
}

CellSetting StatusCell::setting() const {
  DisplayFormat format = DisplayFormat::Decimal;
  // Read from the radios themselves; decimal is the answer when neither of the other two is
  // checked.
  if (radios_[0]->isChecked())
    format = DisplayFormat::Binary;
  else if (radios_[2]->isChecked())
    format = DisplayFormat::Hex;
  return {selectors_.ref(), format};
}

QRadioButton* StatusCell::radio(DisplayFormat format) const {
  return radios_[static_cast<size_t>(FormatIndex(format))];
}

void StatusCell::applyFont(const QFont& font) {
  for (QLineEdit* field : fields_) field->setFont(font);
  for (QRadioButton* radio : radios_) radio->setFont(font);
}

bool StatusCell::InDisplay(QPoint at) {
  // Both ends count: a click at y = 64 is inside, one at y = 65 is not.
  return at.x() >= 1 && at.x() <= 162 && at.y() >= kDisplayTop && at.y() <= 64;
}

void StatusCell::showSelectors() {
  const OperandRef& ref = selectors_.ref();
  const int positions[3] = {static_cast<int>(ref.kind), ref.number, ref.third};
  const int minimum[3] = {0, 0, selectors_.thirdMinimum()};
  const int maximum[3] = {kOperandKindCount - 1, selectors_.numberMaximum(),
                          selectors_.thirdMaximum()};
  for (size_t i = 0; i < 3; ++i) {
    // Without the blocker, setRange and setValue would call moved() and change the selectors while
    // they are being shown.
    const QSignalBlocker block(bars_[i]);
    // The range goes first because setValue clamps to it: under an old range of 0 to 10, a new
    // position of 200 would end as 10.
    bars_[i]->setRange(minimum[i], maximum[i]);
    bars_[i]->setValue(positions[i]);
  }
  fields_[0]->setText(QString::fromLatin1(OperandKindName(ref.kind)));
  fields_[1]->setText(QString::number(ref.number));
  fields_[2]->setText(QString::number(ref.third));
  fields_[2]->setEnabled(selectors_.thirdEnabled());
  bars_[2]->setEnabled(selectors_.thirdEnabled());
}

void StatusCell::moved(int which, int position) {
  if (which == 0)
    selectors_.SetKind(position);
  else if (which == 1)
    selectors_.SetNumber(position);
  else
    selectors_.SetThird(position);
  // Shows all three again, not just the one moved, since a new kind can change the limits of the
  // others.
  showSelectors();
  // Asked before selectorMoved, which may refresh at once. The new operand may read the same value
  // as the old one, and its display must still be drawn.
  shown_.RequestRedraw(true);
  selectorMoved(which);
}

void StatusCell::drawDisplay(const DisplayDraw& draw) {
  const DisplayArt& art = Art(display_.devicePixelRatio());
  const std::vector<GlyphPlace> glyphs = LayoutDigits(draw.text);
  const int r = art.ratio;
  // A place with negative sourceX has no glyph to copy and always fits. One glyph that would leave
  // the display or the strip sends the whole text to the painter, which clips.
  const auto fits = [&](const GlyphPlace& g) {
    return g.sourceX < 0 || (g.x >= 0 && g.x + kGlyphWidth <= kDisplay.width() && g.sourceX >= 0 &&
                             g.sourceX + kGlyphWidth <= kStrip.width());
  };
  // display_ keeps the ratio it was made with, so its size is compared too before pixels are
  // copied into it.
  if (art.copyable && display_.size() == kDisplay * r && std::all_of(glyphs.begin(), glyphs.end(), fits)) {
    if (draw.erase) CopyPixels(art.ground, 0, 0, display_, 0, 0, display_.width(), display_.height());
    for (const GlyphPlace& glyph : glyphs)
      if (glyph.sourceX >= 0)
        CopyPixels(art.strip, glyph.sourceX * r, 0, display_, glyph.x * r, (kGlyphTop - kDisplayTop) * r,
                   kGlyphWidth * r, kGlyphHeight * r);
  } else {
    // The way for fractional ratios and for pictures with transparency.
    QPainter p(&display_);
    if (draw.erase) p.drawPixmap(0, 0, Picture(QStringLiteral("FondoDigitos"), kDisplay));
    const QPixmap strip = Picture(QStringLiteral("Digitos"), kStrip);
    const qreal ratio = strip.devicePixelRatio();
    for (const GlyphPlace& glyph : glyphs) {
      if (glyph.sourceX < 0) continue;
      // The target is in the cell's units, but the source rectangle is in the pixmap's own pixels,
      // hence the factor: at ratio 1.5, a sourceX of 10 is read from pixel 15.
      p.drawPixmap(QRectF(glyph.x, kGlyphTop - kDisplayTop, kGlyphWidth, kGlyphHeight), strip,
                   QRectF(glyph.sourceX * ratio, 0, kGlyphWidth * ratio, kGlyphHeight * ratio));
    }
  }
  // Glyphs alone change only their band; the whole display after the ground was
  // painted. The display's last rows lie under the radios, which then need not
  // be drawn again on every change of a value.
  if (draw.erase)
    update(QRect(QPoint(0, kDisplayTop), kDisplay));
  else
    update(QRect(0, kGlyphTop, kDisplay.width(), kGlyphHeight));
}

void StatusCell::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // A change of value repaints within the display alone, which covers the
  // background there.
  if (!QRect(QPoint(0, kDisplayTop), kDisplay).contains(event->rect())) p.drawPixmap(0, 0, background_);
  // Only the finished image is put on the screen; no value is read and no text is made while
  // painting.
  p.drawImage(0, kDisplayTop, display_);
}

// The operand fields show the selectors' choice and take no typing.
bool StatusCell::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Backspace and Delete are tested by key, whether or not they carry text. Keys without text,
    // such as the arrows, go on to the field.
    if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
        key->key() == Qt::Key_Delete) {
      services_.beep();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// PcStatusCell

PcStatusCell::PcStatusCell(Simulation& simulation, int index, const CellSetting& setting,
                           Services& services, QWidget* parent)
    : StatusCell(CellSide::Simulation, index, setting, services, parent), simulation_(simulation) {
  // Done here and not in the base constructor, which runs before simulation_ is set.
  refresh();
}

void PcStatusCell::refresh() {
  const OperandValue value = ReadOperand(simulation_.Memory(), selectors_.ref());
  // Kept for the double click, which offers forcing only if the last refresh found a valid
  // operand.
  valid_ = value.valid;
  const CellDisplay::Reading reading{static_cast<double>(value.value), value.extra, value.valid};
  // Called again with an unchanged reading, the cell stops here and spares both the text and the
  // drawing.
  if (!shown_.NeedsDraw(reading)) return;
  drawDisplay(shown_.Take(reading, CellText(selectors_.ref(), value, format_)));
}

void PcStatusCell::redrawAll() {
  shown_.RequestRedraw(true);
  refresh();
}

void PcStatusCell::selectorMoved(int) {
  refresh();
  field(0)->setFocus();
}

// A new format leaves the reading the same, so the redraw has to be forced.
void PcStatusCell::formatChosen() { redrawAll(); }

void PcStatusCell::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InDisplay(event->position().toPoint()) && valid_)
    Q_EMIT forceRequested(this);
}

// AgStatusCell

AgStatusCell::AgStatusCell(int index, const CellSetting& setting, Services& services,
                           QWidget* parent)
    : StatusCell(CellSide::Controller, index, setting, services, parent) {
  // Without tracking, move events come only while a button is held, and the cursor would not
  // follow the pointer.
  setMouseTracking(true);
  // Zero stands in the display until the first value is handed in.
  draw(0);
}

void AgStatusCell::draw(double value) {
  // Stored before the test, so value_ is current even when nothing is drawn.
  value_ = value;
  const CellDisplay::Reading reading{value, 0, true};
  if (!shown_.NeedsDraw(reading)) return;
  drawDisplay(shown_.Take(reading, ControllerCellText(selectors_.ref().kind, value, format_)));
}

void AgStatusCell::setAcquiring(bool on) {
  if (acquiring_ == on) return;
  acquiring_ = on;
  // The change comes without a mouse event, so the pointer's place is asked for to give a resting
  // pointer the right cursor.
  updateCursor(mapFromGlobal(QCursor::pos()));
}

// The new operand is sent and shown with the next list the controller answers.
void AgStatusCell::selectorMoved(int) {
  Q_EMIT operandChanged();
  if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
}

// Nothing is drawn yet: the next draw() shows the value in the new format, even if the number is
// the same.
void AgStatusCell::formatChosen() { shown_.RequestRedraw(true); }

void AgStatusCell::mousePressEvent(QMouseEvent* event) {
  // A left press anywhere on the cell's own surface toggles; a right press counts only on the
  // display.
  if (event->button() == Qt::LeftButton) {
    Q_EMIT toggleRequested();
  } else if (event->button() == Qt::RightButton && InDisplay(event->position().toPoint())) {
    services_.beep();
    Q_EMIT forceRequested(this);
  }
}

// Qt's default handler would call mousePressEvent and toggle a second time. With this override,
// the first press of a double click toggles and the second only beeps.
void AgStatusCell::mouseDoubleClickEvent(QMouseEvent*) { services_.beep(); }

void AgStatusCell::mouseMoveEvent(QMouseEvent* event) {
  updateCursor(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}

void AgStatusCell::updateCursor(QPoint at) {
  const bool overDisplay = at.x() >= 1 && at.x() <= 163 && at.y() >= 30 && at.y() <= 64;
  setCursor(Cursor(overDisplay ? (acquiring_ ? 1 : 2) : 0));
}

}  // namespace orvex
