// The panels below the analog modules of the rack: scroll bars that set the
// analog inputs, and segment bars that show the analog outputs. Both are 100 ×
// 124 child windows of the rack at (x0, 282) below their module.
#pragma once

#include <QWidget>
#include <array>

#include "rack/rack_model.h"

class QScrollBar;

namespace orvex {

class Simulation;

inline constexpr QSize kPanelSize(100, 124);

// One vertical scroll bar per channel (the slot's param: 1, 2 or 4) at
// (6 + 23·c, 17), 100 high, control id 100 + c. A bar at the top gives the
// largest value; moving a bar stores its position in the rack's model.
class AnalogInputPanel : public QWidget {
  Q_OBJECT
 public:
  AnalogInputPanel(Simulation& simulation, int slot, int kind, int channels, QWidget* parent);
  int channels() const { return channels_; }
  QScrollBar* bar(int channel) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int channels_;
  std::array<QScrollBar*, 4> bars_{};
};

// Two bars of 32 segments, channel 0 at x 9 and channel 1 at x 56, segment k
// (1 lowest, 32 highest) at y 117 − 3·k.
class AnalogOutputPanel : public QWidget {
  Q_OBJECT
 public:
  using Segments = std::array<SegmentColour, 33>;

  AnalogOutputPanel(int kind, QWidget* parent);
  bool bipolar() const { return bipolar_; }
  void setSegments(int channel, const Segments& segments);
  const Segments& segments(int channel) const { return segments_[static_cast<size_t>(channel)]; }
  // The segment's rectangle inside the panel.
  static QRect segmentRect(int channel, int k);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool bipolar_;
  std::array<Segments, 2> segments_{};
};

}  // namespace orvex
