// The rack window: the picture of the controller the student operates while the
// simulation runs. The CPU with its I/O and RUN/STOP switches and LEDs, then one
// module per slot of the slot table, the analog panels below their modules.
//
// Everything is drawn into one backing pixmap in rack coordinates (RackOrigin
// 20, 10 at the pixmap's top left corner); the viewport shows it scrolled. A
// refresh draws only what differs from the shadow copies of the images and
// updates only those rectangles; a complete repaint draws everything.
#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <array>

#include "ui/platform/owned_sub_window.h"
#include "platform/window_place.h"
#include "rack/rack_refresh.h"

namespace orvex {

class AnalogInputPanel;
class AnalogOutputPanel;
class Services;
class Simulation;

inline constexpr QPoint kRackOrigin(20, 10);

class RackView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  RackView(Simulation& simulation, Services& services, QWidget* parent = nullptr);

  // The engine tick's refresh: changed LEDs, switches, displays and bars.
  void refresh();
  // Draws everything again soon, as a system paint would; a refresh that comes
  // first does it instead.
  void requestFullPaint();
  void fullPaint();
  // Destroys the analog panels of slot s.
  void closePanels(int slot);

  // RackOrigin in viewport coordinates: 20 − horizontal, 10 − vertical position.
  QPoint origin() const;
  AnalogInputPanel* inputPanel(int slot) const;
  AnalogOutputPanel* outputPanel(int slot) const;
  int dialogSlot() const { return dialogSlot_; }
  const QPixmap& canvas() const { return canvas_; }

 Q_SIGNALS:
  // A double-click on slot b: the module dialogs take it from here.
  void moduleDialogRequested(int slot);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void draw(bool full);
  void drawCpu(QPainter& p, bool running);
  void drawRunStop(QPainter& p, bool running);
  void drawEmptySlot(QPainter& p, int slot);
  void drawSlot(QPainter& p, const SlotChanges& change);
  void drawDigital(QPainter& p, const SlotChanges& change);
  void drawAnalogInput(QPainter& p, const SlotChanges& change);
  void drawAnalogOutput(QPainter& p, const SlotChanges& change);
  void drawPicture(QPainter& p, const char* name, QSize size, int x, int y);
  void drawSlotNumber(QPainter& p, int slot, int x, int y);
  void drawValueDisplay(QPainter& p, const std::string& text, bool red, int x, int y);
  void showDirty();
  void drawRunStopNow(bool running);
  void updateScrollRanges();
  void placePanels();

  Simulation& simulation_;
  Services& services_;
  QPixmap canvas_;
  QRegion dirty_;  // canvas coordinates
  bool fullPaint_ = false;
  bool runShown_ = false;  // the RUN/STOP state the CPU picture shows
  bool fullPending_ = false;
  int dialogSlot_ = -1;
  std::array<AnalogInputPanel*, 8> inputPanels_{};
  std::array<AnalogOutputPanel*, 8> outputPanels_{};
};

// Closed by the user (closedByUser): the simulation goes off; closed from the
// program (closeFromProgram): the simulation is already going off.
class RackWindow : public OwnedSubWindow {
  Q_OBJECT
 public:
  // place: the settings' VentPC* values, updated on every move and resize.
  RackWindow(Simulation& simulation, Services& services, WindowPlace& place,
             QWidget* parent = nullptr);

  // After addSubWindow: to the saved place and size.
  void placeAtSettings();
  // Once shown, with no saved place yet: at the top left corner, at the size
  // that shows the CPU and every configured module, but no larger than room
  // (the MDI area's viewport).
  void placeToShowAll(QSize room);
  void refresh() { view_->refresh(); }
  void repaintAll() { view_->requestFullPaint(); }
  void closePanels(int slot) { view_->closePanels(slot); }
  RackView* view() const { return view_; }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void recordPlace();

  RackView* view_;
  WindowPlace& place_;
  Simulation& simulation_;
  bool placed_ = false;
};

}  // namespace orvex
