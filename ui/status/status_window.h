// The status windows: "Status simulación" (PcStatusWindow) shows operands of
// the simulated controller, "Status AG" (AgStatusWindow) operands of a real
// controller read through the controller link while acquisition is on.
//
// Both hold rows × columns cells (at most 50) filled column by column in a
// white scrolled area, keep their place in the settings on every move and size
// change, and write their cells' operands and formats to their section of the
// settings when they close.
#pragma once

#include <QAbstractScrollArea>
#include <QMdiSubWindow>
#include <vector>

#include "shell/settings.h"
#include "status/controller_status.h"
#include "status/status_grid.h"

namespace orvex {

class AgStatusCell;
class PcStatusCell;
class ProfileFile;
class Services;
class Simulation;
class StatusCell;

// What a status window is built from.
struct StatusWindowContext {
  Simulation& simulation;
  Services& services;
  ProfileFile& profile;  // the settings file in memory, saved at exit
  WindowPlace& place;    // StatusPC* or StatusAG*
  QFont font;            // the status font
};

// The scrolled area: the cells on a white ground, one pixel inside their
// borders.
class StatusView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  StatusView(GridSize grid, QWidget* parent = nullptr);
  QWidget* grid() const { return grid_; }
  GridSize size() const { return size_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void updateRanges();

  GridSize size_;
  QWidget* grid_;
};

class StatusWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // After addSubWindow: to the saved place and size.
  void placeAtSettings();
  void applyFont(const QFont& font);
  int cellCount() const { return static_cast<int>(cells_.size()); }
  StatusCell* cell(int index) const { return cells_[static_cast<size_t>(index - 1)]; }
  StatusView* view() const { return view_; }
  // Shown and not yet closed: the commands count it as the open window.
  bool isOpen() const { return !closed_; }

 protected:
  StatusWindow(StatusWindowContext context, GridSize grid, const char* section,
               QWidget* parent);
  void addCell(StatusCell* cell);
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The window goes: acquisition off.
  virtual void closing() = 0;

  StatusWindowContext context_;
  StatusView* view_;

 private:
  void recordPlace();

  const char* section_;
  std::vector<StatusCell*> cells_;
  bool placed_ = false;
  bool closed_ = false;
};

class PcStatusWindow : public StatusWindow {
  Q_OBJECT
 public:
  PcStatusWindow(StatusWindowContext context, GridSize grid, QWidget* parent = nullptr);
  // Every engine tick: each cell reads and draws what changed.
  void refresh();
  // At On and Off: every cell draws again.
  void redrawAll();
  PcStatusCell* pcCell(int index) const;

 protected:
  void closing() override;

 private:
  void force(PcStatusCell* cell);
};

class AgStatusWindow : public StatusWindow {
  Q_OBJECT
 public:
  // link and port (CanalSerie) are read when acquisition starts and at each
  // force; a port changed while acquisition runs restarts it on the new port.
  AgStatusWindow(StatusWindowContext context, GridSize grid, ControllerStatus& link,
                 const uint8_t& port, QWidget* parent = nullptr);
  ~AgStatusWindow() override;
  // Every engine tick: the caption, then, while acquisition is on, the list sent
  // when it changed and the values read into the cells.
  void refresh();
  AgStatusCell* agCell(int index) const;
  bool listChanged() const { return listChanged_; }
  const StatusRequestTable& table() const { return table_; }
  // The controller's status is being acquired: the simulation refuses to start
  // meanwhile, as both would drive the same outputs.
  bool active() const { return active_; }

 protected:
  void closing() override;

 private:
  void toggle();
  void stop();
  void linkFailed();
  void operandChanged();
  void force(AgStatusCell* cell);
  void showCaption();
  void setActive(bool on);

  ControllerStatus& link_;
  const uint8_t& port_;
  int startedPort_ = 0;  // the port the running acquisition was started on
  StatusRequestTable table_;
  bool listChanged_ = true;
  bool active_ = false;
  int startCheck_ = 0;
};

}  // namespace orvex
