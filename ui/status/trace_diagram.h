// The lanes of the timing-diagram window: one lane per recorded operand beside
// its label, the time axis below, drawn from the recorder's history with the
// same geometry as the SVG export (TraceLayout).
//
// The view ends at the newest sample and scrolls with it while live; paused, it
// stays where it is while the recorder goes on, and can be moved back in time.
// The cursor is a tick: a click or drag in the plot places it, and the labels
// then show every lane's value at that tick.
#pragma once

#include <QHash>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "trace/trace.h"

namespace orvex {

class TraceDiagram : public QWidget {
  Q_OBJECT
 public:
  // Zoom steps, in pixels per tick (50 ms).
  static constexpr double kMinPixelsPerTick = 1.0 / 64;
  static constexpr double kMaxPixelsPerTick = 32;
  static constexpr double kDefaultPixelsPerTick = 4;

  explicit TraceDiagram(const TraceRecorder& recorder, QWidget* parent = nullptr);

  const TraceRecorder& recorder() const { return recorder_; }
  double pixelsPerTick() const { return pixelsPerTick_; }
  // Clamped to the zoom range; the view keeps its end.
  void setPixelsPerTick(double pixels);

  bool paused() const { return paused_; }
  // Pausing freezes the view at its current end; resuming follows the newest
  // sample again.
  void setPaused(bool paused);
  // The view's end (exclusive), kept inside the held history. Only while paused.
  void setViewEnd(uint32_t tick);
  uint32_t viewEnd() const;
  // The tick at the plot's left edge (0 while the history is shorter than the plot).
  uint32_t viewStart() const;
  // The ticks the plot is wide enough for.
  uint32_t visibleTicks() const;

  // The x of a tick's start in widget coordinates.
  double xOfTick(uint32_t tick) const;
  std::optional<uint32_t> cursorTick() const { return cursor_; }
  void setCursorTick(std::optional<uint32_t> tick);
  // "t = 12,35 s" at the cursor; empty without one.
  QString cursorText() const;

  // The lane whose label was clicked last, -1 for none.
  int selectedLane() const { return selected_; }
  void setSelectedLane(int lane);

  // The recorder has a new sample: repaints while live once the newest tick has
  // moved the picture by a pixel (zoomed out, many ticks share one pixel).
  void sampled();

  // The lanes changed: the height follows their count.
  void lanesChanged();
  // The diagram as shown, on a white image of the widget's size.
  QImage picture() const;

 Q_SIGNALS:
  void cursorMoved();
  void laneSelected(int lane);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void paint(QPainter& p) const;
  void paintLane(QPainter& p, int lane, uint32_t from, uint32_t to) const;
  void paintAxis(QPainter& p, int top) const;
  void placeCursor(double x);
  int plotWidth() const;
  // A text in the widget's font and black, drawn once into an image, and its
  // advance (QFontMetrics::horizontalAdvance).
  struct LaidText {
    QImage image;
    int advance = 0;
  };
  // The text's LaidText, from texts_.
  const LaidText& laidOut(const QString& text) const;
  // Draws a text centred in (or, with Qt::AlignLeft or Qt::AlignRight, against
  // the side of) a rectangle, as drawText with those flags does, from a laid-out
  // image kept from paint to paint.
  void drawText(QPainter& p, const QRectF& rect, Qt::Alignment align, const QString& text) const;

  const TraceRecorder& recorder_;
  double pixelsPerTick_ = kDefaultPixelsPerTick;
  bool paused_ = false;
  uint32_t frozenEnd_ = 0;
  std::optional<uint32_t> cursor_;
  int64_t paintedColumn_ = -1;  // the newest tick's pixel column when last painted
  int selected_ = -1;
  // Laying out and drawing texts glyph by glyph was most of a repaint's cost,
  // and the same names, times and values come back tick after tick: their
  // images by text, dropped when the font changes or once there are kMaxTexts.
  static constexpr int kMaxTexts = 2048;
  mutable QHash<QString, LaidText> texts_;
  mutable qreal textRatio_ = 1;  // the device pixel ratio of texts_
};

}  // namespace orvex
