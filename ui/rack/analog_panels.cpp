/*
 * Lets the user set analog inputs with scroll bars and shows analog outputs as two columns of
 * coloured segments. An input panel takes each bar's starting position from the simulation's rack
 * and sends later moves back through ScrollAnalogInput(), so the simulation must outlive it. An
 * output panel has no link to the simulation: its caller hands it colours through setSegments(),
 * which keeps them for paintEvent().
 */
#include "ui/rack/analog_panels.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "simulation/simulation.h"
#include "ui/platform/pictures.h"

namespace orvex {

AnalogInputPanel::AnalogInputPanel(Simulation& simulation, int slot, int kind, int channels,
                                   QWidget* parent)
    : QWidget(parent), channels_(std::clamp(channels, 0, 4)) {
  setFixedSize(kPanelSize);
  // Qt does not clear the background with this attribute, so paintEvent() has to cover the whole
  // panel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Not the rack's cursor: that one may be the hand of a switch.
  setCursor(Qt::ArrowCursor);
  const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  for (int c = 0; c < channels_; ++c) {
    auto* bar = new QScrollBar(Qt::Vertical, this);
    bar->setObjectName(QString::number(100 + c));
    bar->setGeometry(6 + 23 * c, 17, width, 100);
    // The range goes in before the value, since a scroll bar clamps its value to the range it has.
    // The signal is connected after both, so showing the stored position does not write it back.
    bar->setRange(0, AnalogInputRange(kind));
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(simulation.Rack().ScrollPosition(slot, c));
    connect(bar, &QScrollBar::valueChanged, this, [&simulation, slot, c](int position) {
      simulation.ScrollAnalogInput(slot, c, position);
    });
    bars_[static_cast<size_t>(c)] = bar;
  }
}

QScrollBar* AnalogInputPanel::bar(int channel) const {
  return channel >= 0 && channel < channels_ ? bars_[static_cast<size_t>(channel)] : nullptr;
}

void AnalogInputPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, Picture(QStringLiteral("BaseBarras"), kPanelSize));
}

AnalogOutputPanel::AnalogOutputPanel(int kind, QWidget* parent)
    : QWidget(parent), bipolar_(kind == kAnalogOut10V || kind == kAnalogOut20mA) {
  setFixedSize(kPanelSize);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  for (Segments& s : segments_) s.fill(SegmentColour::Dark);
}

QRect AnalogOutputPanel::segmentRect(int channel, int k) {
  // Segment 1 starts at y 114 and segment 32 at y 21; at 3 pixels each they touch without
  // overlapping.
  return QRect(channel == 0 ? 9 : 56, 117 - 3 * k, 12, 3);
}

void AnalogOutputPanel::setSegments(int channel, const Segments& segments) {
  Segments& shown = segments_[static_cast<size_t>(channel)];
  // Only segments whose colour changes are marked for repaint. Element 0 is not drawn, so it is
  // not compared.
  for (int k = 1; k <= 32; ++k)
    if (shown[static_cast<size_t>(k)] != segments[static_cast<size_t>(k)])
      update(segmentRect(channel, k));
  shown = segments;
}

void AnalogOutputPanel::paintEvent(QPaintEvent*) {
  static const QSize kSegment(12, 3);
  QPainter p(this);
  p.drawPixmap(0, 0, Picture(QStringLiteral("BaseOutBipolar"), kPanelSize));
  const QPixmap dark = Picture(QStringLiteral("LedGris"), kSegment);
  const QPixmap green = Picture(QStringLiteral("LedVerde"), kSegment);
  const QPixmap red = Picture(QStringLiteral("LedRojo"), kSegment);
  for (int c = 0; c < 2; ++c)
    for (int k = 1; k <= 32; ++k) {
      const SegmentColour colour = segments_[static_cast<size_t>(c)][static_cast<size_t>(k)];
      const QPixmap& segment = colour == SegmentColour::Green ? green
                               : colour == SegmentColour::Red ? red
                                                              : dark;
      p.drawPixmap(segmentRect(c, k).topLeft(), segment);
    }
}

}  // namespace orvex
