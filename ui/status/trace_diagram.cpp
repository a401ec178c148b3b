/*
 * Draws a recorder's history as a timing diagram and turns mouse input into a cursor tick or a
 * selected lane. The recorder is only read; zoom, pause, frozen end, cursor and selection are the
 * widget's own view state, and their setters store a value and ask for a repaint. Each paint
 * derives the visible tick range afresh from that state, then draws the axis, the lanes and the
 * cursor, with a cache of text images shared between paints. The owner must call lanesChanged
 * after adding or removing lanes and sampled after a new sample.
 */
#include "ui/status/trace_diagram.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "trace/trace_export.h"

namespace orvex {
namespace {

const QColor kInk(0x1f, 0x5f, 0xbf);
const QColor kWordFill(0xee, 0xf3, 0xfb);
const QColor kBandFill(0xc9, 0xd8, 0xf0);
const QColor kGrid(0xe4, 0xe4, 0xe4);
const QColor kInvalid(0x9a, 0x9a, 0x9a);
const QColor kSelected(0xff, 0xf3, 0xc0);
const QColor kCursor(0xd0, 0x20, 0x20);

QString TimeText(int64_t ms) { return QString::fromStdString(TraceTimeLabel(ms)); }

}  // namespace

TraceDiagram::TraceDiagram(const TraceRecorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder) {
  // Qt then skips erasing the background, so paint must cover the whole widget itself; its first
  // fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  lanesChanged();
}

void TraceDiagram::setPixelsPerTick(double pixels) {
  pixelsPerTick_ = std::clamp(pixels, kMinPixelsPerTick, kMaxPixelsPerTick);
  update();
}

void TraceDiagram::setPaused(bool paused) {
  // The end is taken only on the step from live to paused. A repeated setPaused(true) therefore
  // keeps a view that was moved back in time.
  if (paused && !paused_) frozenEnd_ = recorder_.NextTick();
  paused_ = paused;
  update();
}

void TraceDiagram::setViewEnd(uint32_t tick) {
  if (!paused_) return;
  frozenEnd_ = std::clamp(tick, recorder_.FirstTick(), recorder_.NextTick());
  update();
}

uint32_t TraceDiagram::viewEnd() const {
  if (!paused_) return recorder_.NextTick();
  // The history may have moved on past a frozen end.
  return std::max(frozenEnd_, recorder_.FirstTick());
}

int TraceDiagram::plotWidth() const {
  return std::max(1, width() - TraceLayout::kLabelWidth - TraceLayout::kRightMargin);
}

uint32_t TraceDiagram::visibleTicks() const {
  // Whole ticks only: a plot 650 pixels wide at 4 pixels per tick gives 162. The lower bound of 1
  // keeps the view from becoming empty in a very narrow widget.
  return static_cast<uint32_t>(std::max(1.0, std::floor(plotWidth() / pixelsPerTick_)));
}

uint32_t TraceDiagram::viewStart() const {
  const uint32_t end = viewEnd(), visible = visibleTicks();
  // The comparison guards the unsigned subtraction, which would wrap to a huge tick while the
  // history is shorter than the plot.
  return end > visible ? end - visible : 0;
}

double TraceDiagram::xOfTick(uint32_t tick) const {
  // Subtracted as doubles so that a tick left of the view gives a negative offset: tick 90 with
  // the view starting at 100 lies 40 pixels left of the plot at 4 pixels per tick.
  return TraceLayout::kLabelWidth +
         (static_cast<double>(tick) - static_cast<double>(viewStart())) * pixelsPerTick_;
}

void TraceDiagram::setCursorTick(std::optional<uint32_t> tick) {
  cursor_ = tick;
  update();
  Q_EMIT cursorMoved();
}

QString TraceDiagram::cursorText() const {
  if (!cursor_) return {};
  // Widened before multiplying, since a 32-bit tick times its milliseconds could overflow. Tick
  // 247 at 50 ms is 12350 ms.
  return QStringLiteral("t = ") + TimeText(int64_t{*cursor_} * kTraceTickMs);
}

void TraceDiagram::setSelectedLane(int lane) {
  selected_ = lane >= 0 && lane < recorder_.LaneCount() ? lane : -1;
  update();
}

void TraceDiagram::lanesChanged() {
  // Without lanes the height still has room for one, where paint shows its hint.
  setMinimumHeight(TraceLayout::LaneTop(std::max(recorder_.LaneCount(), 1)) +
                   TraceLayout::kAxisHeight);
  if (selected_ >= recorder_.LaneCount()) selected_ = -1;
  update();
}

// The image starts with undefined pixels and relies on paint filling its whole rectangle. It has
// the full widget size, so lanes scrolled out of the surrounding area are included.
QImage TraceDiagram::picture() const {
  QImage image(size(), QImage::Format_RGB32);
  QPainter p(&image);
  paint(p);
  return image;
}

void TraceDiagram::sampled() {
  if (paused_) return;
  // Uses the same formula as paintEvent, so equal columns mean the picture has not moved. At 1/64
  // pixel per tick this repaints once every 64 ticks; from 1 pixel per tick up, at every tick.
  if (static_cast<int64_t>(std::floor(recorder_.NextTick() * pixelsPerTick_)) != paintedColumn_) update();
}

void TraceDiagram::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) texts_.clear();
  QWidget::changeEvent(event);
}

// The returned reference points into texts_ and holds only until the next call, which may insert
// or clear entries. Use it before laying out another text.
const TraceDiagram::LaidText& TraceDiagram::laidOut(const QString& text) const {
  auto it = texts_.constFind(text);
  if (it != texts_.constEnd()) return *it;
  if (texts_.size() >= kMaxTexts) texts_.clear();
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);
  laid.prepare(QTransform(), font());
  // The image is sized in device pixels, and the extra pixel each way makes up for toSize rounding
  // down. Setting the ratio next lets the painter below work in widget coordinates.
  QImage image((laid.size() * textRatio_).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(textRatio_);
  image.fill(Qt::transparent);
  QPainter ip(&image);
  ip.setFont(font());
  ip.setPen(Qt::black);
  ip.drawStaticText(QPointF(0, 0), laid);
  ip.end();
  return *texts_.insert(text, {image, QFontMetrics(font()).horizontalAdvance(text)});
}

void TraceDiagram::drawText(QPainter& p, const QRectF& rect, Qt::Alignment align, const QString& text) const {
  const QImage& laid = laidOut(text).image;
  const QSizeF size = laid.deviceIndependentSize();
  // A text wider or taller than its rectangle is clipped to it, as drawText does.
  if (size.width() > rect.width() || size.height() > rect.height()) {
    p.drawText(rect, static_cast<int>(align | Qt::AlignVCenter), text);
    return;
  }
  // Centred unless a flag says otherwise: a text 30 wide in a rectangle 80 wide starts 25 from its
  // left side.
  double x = rect.left() + (rect.width() - size.width()) / 2;
  if (align & Qt::AlignLeft) x = rect.left();
  if (align & Qt::AlignRight) x = rect.right() - size.width();
  // On whole pixels: the glyphs' cached images are then drawn as they are.
  p.drawImage(QPointF(std::round(x), std::round(rect.top() + (rect.height() - size.height()) / 2)), laid);
}

void TraceDiagram::paintEvent(QPaintEvent*) {
  paintedColumn_ = static_cast<int64_t>(std::floor(viewEnd() * pixelsPerTick_));
  QPainter p(this);
  paint(p);
}

void TraceDiagram::paint(QPainter& p) const {
  // On a screen of another pixel ratio every text is drawn anew.
  if (devicePixelRatioF() != textRatio_) {
    texts_.clear();
    textRatio_ = devicePixelRatioF();
  }
  p.fillRect(rect(), Qt::white);
  p.setFont(font());
  const int lanes = recorder_.LaneCount();
  const int axisTop = TraceLayout::LaneTop(lanes) + 4;
  if (lanes == 0) {
    p.setPen(Qt::darkGray);
    p.drawText(QRect(0, 0, width(), TraceLayout::LaneTop(1)), Qt::AlignCenter,
               QStringLiteral("Elija un operando y pulse «Añadir»"));
    return;
  }
  const uint32_t to = viewEnd();
  // The view may begin before the oldest held tick. With the view at 100 to 262 and history from
  // 130, lanes are drawn from 130 and the plot stays blank before it.
  const uint32_t from = std::min(std::max(viewStart(), recorder_.FirstTick()), to);
  // The order sets what covers what: grid first, lanes over it, cursor line last.
  paintAxis(p, axisTop);
  for (int lane = 0; lane < lanes; ++lane) paintLane(p, lane, from, to);
  if (cursor_ && *cursor_ >= viewStart() && *cursor_ < to) {
    const int x = static_cast<int>(std::lround(xOfTick(*cursor_)));
    p.setPen(QPen(kCursor, 1));
    p.drawLine(x, TraceLayout::kTop, x, axisTop);
  }
}

void TraceDiagram::paintAxis(QPainter& p, int top) const {
  const int left = TraceLayout::kLabelWidth, right = left + plotWidth();
  const double pixelsPerMs = pixelsPerTick_ / kTraceTickMs;
  const int step = TraceAxisStepMs(pixelsPerMs);
  const int64_t startMs = int64_t{viewStart()} * kTraceTickMs;
  const int64_t endMs = startMs + static_cast<int64_t>(plotWidth() / pixelsPerMs);
  // The grid, the axis and its marks as filled rectangles, one colour at a
  // time: the cheapest lines the raster engine draws.
  std::vector<QRect> grid, marks{QRect(left, top, right - left + 1, 1)};
  std::vector<std::pair<int, int64_t>> labels;
  // Starts at the first multiple of the step inside the view: from 12350 ms with a step of 1000
  // ms, (12350 + 999) / 1000 * 1000 is 13000. At 4 pixels per 50 ms tick that mark lies 52 pixels
  // into the plot.
  for (int64_t ms = (startMs + step - 1) / step * step; ms <= endMs; ms += step) {
    const int x = left + static_cast<int>(std::lround((ms - startMs) * pixelsPerMs));
    grid.push_back(QRect(x, TraceLayout::kTop, 1, top - TraceLayout::kTop));
    marks.push_back(QRect(x, top, 1, 5));
    labels.push_back({x, ms});
  }
  for (const QRect& r : grid) p.fillRect(r, kGrid);
  for (const QRect& r : marks) p.fillRect(r, Qt::black);
  p.setPen(Qt::black);
  const QFontMetrics metrics(font());
  for (const auto& [x, ms] : labels) {
    // Centred on its mark, its baseline 17 pixels below the axis.
    const QString label = TimeText(ms);
    const LaidText& laid = laidOut(label);
    p.drawImage(QPointF(x - laid.advance / 2, top + 17 - metrics.ascent()), laid.image);
  }
}

void TraceDiagram::paintLane(QPainter& p, int lane, uint32_t from, uint32_t to) const {
  const OperandRef& ref = recorder_.Operand(lane);
  const int top = TraceLayout::LaneTop(lane);
  const int h = TraceLayout::kLaneHeight;
  const int mid = top + h / 2;
  // The label, with the value at the cursor.
  const QRect label(0, top, TraceLayout::kLabelWidth - 4, h);
  if (lane == selected_) p.fillRect(label, kSelected);
  p.setPen(Qt::black);
  drawText(p, QRectF(label.adjusted(8, 0, 0, 0)), Qt::AlignLeft, QString::fromStdString(TraceOperandName(ref)));
  // The value is shown for a cursor anywhere in the held history, even when the view has moved
  // away and paint leaves out its line.
  if (cursor_ && *cursor_ >= recorder_.FirstTick() && *cursor_ < recorder_.NextTick())
    drawText(p, QRectF(label.adjusted(0, 0, -4, 0)), Qt::AlignRight,
             QString::fromStdString(TraceValueText(ref, recorder_.ValueAt(lane, *cursor_))));
  if (from >= to) return;

  p.save();
  // Keeps mark texts and outlines near the edges out of the label column and the neighbouring
  // lanes. Undone by the restore at the end.
  p.setClipRect(QRect(TraceLayout::kLabelWidth, top, plotWidth() + 1, h));
  const int yHigh = top + TraceLayout::kBitInset, yLow = top + h - TraceLayout::kBitInset;
  const int yTop = top + TraceLayout::kWordInset, yBottom = top + h - TraceLayout::kWordInset;
  std::vector<QRect> bits;
  int level = -1;  // the y of the bit's line so far, -1 before it starts
  for (const TraceSegment& s : TraceLaneSegments(recorder_, lane, from, to, xOfTick(from), pixelsPerTick_)) {
    const double x0 = std::round(s.x0), x1 = std::round(s.x1);
    switch (s.kind) {
      case TraceSegment::Low:
      case TraceSegment::High: {
        // Two-pixel lines as rectangles: crisp, and far cheaper than a wide
        // pen's outline when the history is zoomed out to thousands of edges.
        const int y = s.kind == TraceSegment::High ? yHigh : yLow;
        const int left = static_cast<int>(x0), right = static_cast<int>(x1);
        // A change of level adds the vertical edge. From y 40 to y 10 it covers rows 9 to 40,
        // exactly meeting the two-row lines at both levels.
        if (level >= 0 && level != y)
          bits.push_back(QRect(left - 1, std::min(level, y) - 1, 2, std::abs(level - y) + 2));
        bits.push_back(QRect(left - 1, y - 1, right - left + 2, 2));
        level = y;
        break;
      }
      case TraceSegment::Invalid:
        p.setPen(QPen(kInvalid, 1, Qt::DashLine));
        p.drawLine(QPointF(x0, mid), QPointF(x1, mid));
        // Breaks the line, so the next valid stretch starts without an edge across the gap.
        level = -1;
        break;
      case TraceSegment::Band:
      {
        // The outline and the inside as two filled rectangles, the pixels a
        // one-pixel pen's rectangle covers, at a fraction of its cost.
        const QRect outline(static_cast<int>(x0), yTop, static_cast<int>(x1 - x0) + 1, yBottom - yTop + 1);
        p.fillRect(outline, kInk);
        // An outline one or two pixels wide is all border and has no inside to fill.
        if (outline.width() > 2) p.fillRect(outline.adjusted(1, 1, -1, -1), kBandFill);
        p.setPen(Qt::black);
        for (const TraceSegment::Mark& mark : s.marks)
          drawText(p, QRectF(mark.x - 40, yTop, 80, yBottom - yTop), Qt::AlignHCenter,
                   QString::fromStdString(mark.text));
        break;
      }
      case TraceSegment::Word: {
        // Narrow words get a smaller slant so the corners never cross: at 4 pixels wide it is 2,
        // and the hexagon becomes a diamond.
        const double slant = std::min(3.0, (x1 - x0) / 2);
        const QPointF shape[] = {{x0, double(mid)},      {x0 + slant, double(yTop)},
                                 {x1 - slant, double(yTop)}, {x1, double(mid)},
                                 {x1 - slant, double(yBottom)}, {x0 + slant, double(yBottom)}};
        p.setPen(kInk);
        p.setBrush(kWordFill);
        p.drawPolygon(shape, 6);
        const QString text = QString::fromStdString(s.label);
        // The value is left out unless it fits with 6 pixels to spare; a 30-pixel text needs a
        // word at least 36 wide.
        if (!text.isEmpty() && laidOut(text).advance + 6 <= x1 - x0) {
          p.setPen(Qt::black);
          drawText(p, QRectF(x0, yTop, x1 - x0, yBottom - yTop), Qt::AlignHCenter, text);
        }
        break;
      }
    }
  }
  // Collected during the loop and filled together in one colour.
  for (const QRect& r : bits) p.fillRect(r, kInk);
  p.restore();
}

void TraceDiagram::placeCursor(double x) {
  if (recorder_.NextTick() == 0) return;
  const double tick = viewStart() + (x - TraceLayout::kLabelWidth) / pixelsPerTick_;
  const double last = static_cast<double>(viewEnd() == 0 ? 0 : viewEnd() - 1);
  const double first = std::max<double>(viewStart(), recorder_.FirstTick());
  // The view's end is exclusive, so the last tick is one before it. When a paused end sits on the
  // oldest held tick, last falls below first; the inner max keeps the bounds in order, as
  // std::clamp requires.
  setCursorTick(static_cast<uint32_t>(std::clamp(std::floor(tick), first, std::max(first, last))));
}

void TraceDiagram::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  if (at.x() < TraceLayout::kLabelWidth) {
    const int lane = static_cast<int>(std::floor((at.y() - TraceLayout::kTop) / TraceLayout::kLaneHeight));
    // A click above the lanes or below the last one clears the selection, since setSelectedLane
    // turns an index without a lane into -1. The signal then carries the checked value.
    setSelectedLane(at.y() >= TraceLayout::kTop ? lane : -1);
    Q_EMIT laneSelected(selected_);
    return;
  }
  placeCursor(at.x());
}

void TraceDiagram::mouseMoveEvent(QMouseEvent* event) {
  // Dragging into the label column leaves the cursor at its last tick.
  if ((event->buttons() & Qt::LeftButton) && event->position().x() >= TraceLayout::kLabelWidth)
    placeCursor(event->position().x());
}

}  // namespace orvex
