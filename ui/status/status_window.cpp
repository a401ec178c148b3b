/*
 * Shows a grid of status cells in a scrollable MDI child window and keeps the window's place and
 * the cells' operands for the next opening. StatusCommands calls refresh() at the end of a tick;
 * the simulation's window passes it to its cells, while the controller's window exchanges one
 * request table with the link and hands the answers out. In the latter, active_ says whether
 * acquisition is on and listChanged_ whether the table must be sent before the next read. Closing
 * writes the cell settings first and then lets the derived window finish through closing().
 */
#include "ui/status/status_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScrollBar>

#include "simulation/simulation.h"
#include "platform/profile_file.h"
#include "platform/texts.h"
#include "ui/platform/pictures.h"
#include "ui/platform/services.h"
#include "status/status_settings.h"
#include "ui/status/force_dialog.h"
#include "ui/status/status_cell_view.h"

namespace orvex {

namespace {

// The cells' ground: white, with the border of each cell.
class GridWidget : public QWidget {
 public:
  GridWidget(GridSize grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    // Qt does not erase the ground of an opaque widget, so paintEvent must fill the whole exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(grid.columns * kCellPitchX, grid.rows * kCellPitchY);
    setCursor(NamedCursor(QStringLiteral("MANO"), QPoint(11, 1), Qt::PointingHandCursor));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setPen(Qt::black);
    for (int i = 1; i <= grid_.cells(); ++i) {
      const CellPlace at = CellPosition(i, grid_.rows);
      // A one-pixel outline covers one pixel more than the size given, hence the - 1: 164 × 89
      // draws a border of 165 × 90.
      p.drawRect(at.x, at.y, kCellWidth - 1, kCellHeight - 1);
    }
  }

 private:
  GridSize grid_;
};

}  // namespace

// StatusView

StatusView::StatusView(GridSize grid, QWidget* parent)
    : QAbstractScrollArea(parent), size_(grid), grid_(new GridWidget(grid, viewport())) {
  setFrameShape(QFrame::NoFrame);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(palette);
  // The viewport is painted white as well, so the space beyond a small grid looks like the grid's
  // own ground.
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setPageStep(kCellPitchX);
  verticalScrollBar()->setPageStep(kCellPitchY);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
}

// When a larger viewport shortens a range, the bar's value is clamped and scrollContentsBy() moves
// the grid back into view.
void StatusView::updateRanges() {
  horizontalScrollBar()->setRange(
      0, StatusScrollMaximum(size_.columns, kCellPitchX, viewport()->width()));
  verticalScrollBar()->setRange(0, StatusScrollMaximum(size_.rows, kCellPitchY, viewport()->height()));
}

void StatusView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateRanges();
}

// The position comes from the bars' values, not from the deltas, so it cannot drift. The cells are
// children of the grid and move with it.
void StatusView::scrollContentsBy(int, int) {
  grid_->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// StatusWindow

StatusWindow::StatusWindow(StatusWindowContext context, GridSize grid, const char* section,
                           QWidget* parent)
    : QMdiSubWindow(parent), context_(context), view_(new StatusView(grid)), section_(section) {
  // Closing deletes the window, which is why StatusCommands holds it in a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(NamedIcon(QStringLiteral("STATUS")));
  setWidget(view_);
}

void StatusWindow::addCell(StatusCell* cell) {
  const CellPlace at = CellPosition(cell->index(), view_->size().rows);
  // One pixel in from the border on each side: the 163 × 88 cell sits inside its 165 × 90 frame.
  cell->move(at.x + 1, at.y + 1);
  cell->applyFont(context_.font);
  cells_.push_back(cell);
}

void StatusWindow::placeAtSettings() {
  const WindowPlace& place = context_.place;
  setGeometry(place.x, place.y, place.width, place.height);
  // Set after the geometry, so whatever place the MDI area gives a new window before this call is
  // not recorded as the user's.
  placed_ = true;
}

void StatusWindow::applyFont(const QFont& font) {
  context_.font = font;
  for (StatusCell* cell : cells_) cell->applyFont(font);
}

// A minimised window keeps the place it had.
void StatusWindow::recordPlace() {
  if (!placed_ || closed_ || isMinimized()) return;
  context_.place = WindowPlace{x(), y(), width(), height()};
}

void StatusWindow::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  recordPlace();
}

void StatusWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  recordPlace();
}

void StatusWindow::closeEvent(QCloseEvent* event) {
  QMdiSubWindow::closeEvent(event);
  // A refused close writes nothing, and a repeated one does not write twice. The settings must be
  // written before close() returns, because StatusCommands::configure() reopens the window at once
  // with another grid and the new cells read them back.
  if (!event->isAccepted() || closed_) return;
  closed_ = true;
  for (const StatusCell* cell : cells_)
    WriteCellSetting(context_.profile, section_, cell->index(), cell->setting());
  closing();
  context_.simulation.NoteTickDemand();
}

// PcStatusWindow

PcStatusWindow::PcStatusWindow(StatusWindowContext context, GridSize grid, QWidget* parent)
    : StatusWindow(context, grid, kPcStatusSection, parent) {
  // Cell numbers start at 1 and also select the entry in the settings file.
  for (int i = 1; i <= grid.cells(); ++i) {
    auto* cell = new PcStatusCell(context_.simulation, i,
                                  ReadCellSetting(context_.profile, kPcStatusSection, i),
                                  context_.services, view_->grid());
    connect(cell, &PcStatusCell::forceRequested, this, &PcStatusWindow::force);
    addCell(cell);
  }
}

PcStatusCell* PcStatusWindow::pcCell(int index) const {
  // The cast holds because only this class's constructor adds cells, all of them PcStatusCell.
  return static_cast<PcStatusCell*>(cell(index));
}

void PcStatusWindow::refresh() {
  for (int i = 1; i <= cellCount(); ++i) pcCell(i)->refresh();
}

void PcStatusWindow::redrawAll() {
  for (int i = 1; i <= cellCount(); ++i) pcCell(i)->redrawAll();
}

void PcStatusWindow::closing() {}

void PcStatusWindow::force(PcStatusCell* cell) {
  ForceSimulationOperand(context_.simulation, context_.services, cell->ref(), cell->format(),
                         this);
  // Shows the forced value at once instead of at the next tick.
  cell->refresh();
}

// AgStatusWindow

AgStatusWindow::AgStatusWindow(StatusWindowContext context, GridSize grid, ControllerStatus& link,
                               const uint8_t& port, QWidget* parent)
    : StatusWindow(context, grid, kAgStatusSection, parent), link_(link), port_(port) {
  // The counterpart of the test in toggle(): the text is returned while acquisition is on, an
  // empty string otherwise. The check captures this, so the destructor has to remove it.
  startCheck_ = context_.simulation.AddStartCheck([this] {
    return active_ ? std::string(text::kNoSimulationDuringAgStatus) : std::string();
  });
  for (int i = 1; i <= grid.cells(); ++i) {
    auto* cell = new AgStatusCell(i, ReadCellSetting(context_.profile, kAgStatusSection, i),
                                  context_.services, view_->grid());
    table_[static_cast<size_t>(i - 1)] = StatusRequestEntry{cell->requestText(), 0};
    connect(cell, &AgStatusCell::toggleRequested, this, &AgStatusWindow::toggle);
    connect(cell, &AgStatusCell::forceRequested, this, &AgStatusWindow::force);
    connect(cell, &AgStatusCell::operandChanged, this, &AgStatusWindow::operandChanged);
    addCell(cell);
    link_.Abort();
  }
  listChanged_ = true;
}

AgStatusWindow::~AgStatusWindow() { context_.simulation.RemoveStartCheck(startCheck_); }

AgStatusCell* AgStatusWindow::agCell(int index) const {
  return static_cast<AgStatusCell*>(cell(index));
}

void AgStatusWindow::showCaption() {
  const QString caption = active_
                              ? QStringLiteral("STATUS AG : ON")
                              : QStringLiteral("STATUS AG : OFF");
  // Called at every tick, so the title is touched only when it differs. The first refresh replaces
  // the caption given at opening.
  if (windowTitle() != caption) setWindowTitle(caption);
}

// Changes only the flag and the cells; the link hears of it at the next refresh().
void AgStatusWindow::setActive(bool on) {
  active_ = on;
  for (int i = 1; i <= cellCount(); ++i) agCell(i)->setAcquiring(on);
}

void AgStatusWindow::refresh() {
  showCaption();
  if (!active_) return;
  // Names are collected and sent only after a change of operand, port or acquisition; other ticks
  // go straight to the read. After a successful start the first values are read in the same tick.
  if (listChanged_ || port_ != startedPort_) {
    for (int i = 1; i <= cellCount(); ++i)
      table_[static_cast<size_t>(i - 1)].name = agCell(i)->requestText();
    listChanged_ = false;
    startedPort_ = port_;
    if (!link_.StatusStart(table_, port_)) {
      linkFailed();
      return;
    }
  }
  if (!link_.StatusRead(table_)) {
    linkFailed();
    return;
  }
  for (int i = 1; i <= cellCount(); ++i) agCell(i)->draw(table_[static_cast<size_t>(i - 1)].value);
}

// A failing link switches acquisition off without a word; the next click tries again.
void AgStatusWindow::linkFailed() {
  setActive(false);
  // Makes the next attempt begin with StatusStart instead of reading from a list the link has
  // dropped.
  listChanged_ = true;
  link_.Abort();
  showCaption();
}

void AgStatusWindow::stop() {
  // Lets callers stop without asking first; StatusStop is sent only if acquisition was on.
  if (!active_) return;
  setActive(false);
  listChanged_ = true;
  link_.StatusStop(table_);
}

void AgStatusWindow::toggle() {
  // Switching off is possible at any time; only switching on depends on the simulation being
  // stopped.
  if (active_) {
    stop();
    return;
  }
  if (context_.simulation.Running()) {
    context_.services.messageBox(this,
                                 QStringLiteral("No se puede obtener el Status\r\n"
                                                "del Zizizezu mientas se ejecute\r\n"
                                                "la simulacion en el ordenador"),
                                 QStringLiteral("¡ A V I S O !"), mb::kOk | mb::kIconInformation);
    return;
  }
  setActive(true);
}

void AgStatusWindow::operandChanged() {
  stop();
  // Needed when acquisition was already off, since stop() then returns before setting it.
  // Acquisition stays off until the next click.
  listChanged_ = true;
}

void AgStatusWindow::force(AgStatusCell* cell) {
  const OperandKind kind = cell->ref().kind;
  if (IsBitKind(kind) || kind == OperandKind::T) {
    context_.services.messageBox(this, QStringLiteral("Forzado de BIT NO Permitido"),
                                 QStringLiteral("AVISO"), mb::kOk | mb::kIconInformation);
    return;
  }
  // Bit kinds and T were turned away above, before acquisition is disturbed. For the rest it
  // pauses while forcing uses the same link, and resumes only if it was on.
  const bool wasActive = active_;
  stop();
  ForceControllerOperand(link_, port_, context_.services, cell->ref(), cell->format(),
                         cell->value(), this);
  if (wasActive) {
    setActive(true);
    listChanged_ = true;
  }
}

void AgStatusWindow::closing() {
  // StatusCommands::setControllerLink() closes this window before replacing the link, so the stop
  // still reaches the old one.
  stop();
  listChanged_ = true;
}

}  // namespace orvex
