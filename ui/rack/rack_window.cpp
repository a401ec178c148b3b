/*
 * Paints the controller's rack into one backing pixmap and turns mouse input on that picture into
 * simulation calls. Both a tick's refresh and a complete paint ask the simulation for its
 * RackChanges, paint them into canvas_ and gather the touched rectangles in dirty_; showDirty
 * passes these to the viewport, whose paintEvent just copies canvas pixels. The analog panels are
 * child widgets of the viewport, not part of the pixmap, so they are moved by hand when the view
 * scrolls or resizes. The surrounding window copies its geometry into the caller's WindowPlace,
 * but not before a first placement has been made.
 */
#include "ui/rack/rack_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "simulation/simulation.h"
#include "ui/platform/pictures.h"
#include "ui/platform/services.h"
#include "ui/rack/analog_panels.h"

namespace orvex {

namespace {

constexpr int kCpuWidth = 193;
constexpr int kSlotWidth = 100;
constexpr int kModuleHeight = 282;
constexpr QSize kModule(100, 282);
constexpr QSize kLed(11, 11);
constexpr QSize kCpuLever(13, 21);
constexpr QSize kTrainerSwitch(23, 15);
constexpr QSize kDisplay(52, 22);
constexpr QSize kGlyphs(78, 9);
// These positions, like those in the drawing functions, are relative to the rack's corner: each
// painter is translated by kRackOrigin before it draws.
constexpr QPoint kRunLed(123, 125);
constexpr QPoint kStopLed(123, 145);
constexpr QPoint kIoLever(69, 162);
constexpr QPoint kRunStopLever(120, 162);

// The whole rack fits: the CPU, 34 slots, the panels below.
const QSize kCanvasSize(kRackOrigin.x() + kCpuWidth + SlotTable::kSlots * kSlotWidth,
                        kRackOrigin.y() + kModuleHeight + kPanelSize.height());
const QColor kLightGray(192, 192, 192);

// Both trainer kinds share one picture; drawDigital tells them apart by the extra LED it lights. A
// kind without a case gives null.
const char* ModulePicture(int kind) {
  switch (kind) {
    case kDigitalInTrainer:
    case kDigitalOutTrainer:
      return "DIGENTREN";
    case kDigitalIn8:
      return "DIGIN8";
    case kDigitalIn4:
      return "DIGIN4";
    case kDigitalOut8:
      return "DIGOUT8";
    case kDigitalOut4:
      return "DIGOUT4";
    case kAnalogIn50mV:
      return "AnalogInM50mV";
    case kAnalogIn1V:
      return "AnalogInM1V";
    case kAnalogIn10V:
      return "AnalogInM10V";
    case kAnalogIn20mA:
      return "AnalogInM20mA";
    case kAnalogIn4To20mA:
      return "AnalogIn420mA";
    case kAnalogInPt100:
      return "AnalogInPt100";
    case kAnalogOut10V:
      return "AnalogOutM10V";
    case kAnalogOut20mA:
      return "AnalogOutM20mA";
    case kAnalogOut1To5V:
      return "AnalogOut1A5V";
    case kAnalogOut4To20mA:
      return "AnalogOut420mA";
    default:
      return nullptr;
  }
}

// A lit channel in the slot's colour.
const char* LitLed(int param) {
  // A param without a case, such as 0 or 3, takes the default LED.
  switch (param) {
    case 1:
      return "LedRo";
    case 2:
      return "LedAm";
    case 4:
      return "LedAz";
    case 5:
      return "LedBl";
    default:
      return "LedVe";
  }
}

// Source x of a character in the glyph strips; -1 for a character without glyph.
int GlyphX(char c) {
  // The strip is 78 pixels wide and holds 13 cells of 6: the space at 0, the digits from 6 to 60,
  // then the point and the minus. A '7' is found at 6 + 6 * 7 = 48.
  if (c == ' ') return 0;
  if (c >= '0' && c <= '9') return 6 + 6 * (c - '0');
  if (c == '.') return 66;
  if (c == '-') return 72;
  return -1;
}

const QCursor& HandCursor() {
  // Built on the first call, because a QCursor needs the application object and must not be made
  // during static initialisation.
  static const QCursor hand =
      NamedCursor(QStringLiteral("MANO"), QPoint(11, 1), Qt::PointingHandCursor);
  return hand;
}

}  // namespace

// RackView

RackView::RackView(Simulation& simulation, Services& services, QWidget* parent)
    : QAbstractScrollArea(parent), simulation_(simulation), services_(services) {
  // The pixmap is allocated in device pixels but drawn in logical ones. Code that names a source
  // rectangle in a pixmap must multiply by its ratio, as paintEvent does.
  const qreal ratio = devicePixelRatioF();
  canvas_ = QPixmap(kCanvasSize * ratio);
  canvas_.setDevicePixelRatio(ratio);
  canvas_.fill(kLightGray);
  setFrameShape(QFrame::NoFrame);
  // Without tracking, move events would come only while a button is down and the hand cursor would
  // not follow the mouse.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the viewport before a paint, so paintEvent has to cover every pixel of the
  // region it is given.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::ArrowCursor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setSingleStep(1);
    bar->setPageStep(100);
  }
  setFocusPolicy(Qt::ClickFocus);
  requestFullPaint();
}

// Scrolled 100 pixels to the right, this is (-80, 10). Subtracting it from a mouse position gives
// the rack coordinates the hit tests take.
QPoint RackView::origin() const {
  return kRackOrigin - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Null for a slot out of range and also for a slot whose panel has not been created yet.
AnalogInputPanel* RackView::inputPanel(int slot) const {
  return slot >= 0 && slot < 8 ? inputPanels_[static_cast<size_t>(slot)] : nullptr;
}

AnalogOutputPanel* RackView::outputPanel(int slot) const {
  return slot >= 0 && slot < 8 ? outputPanels_[static_cast<size_t>(slot)] : nullptr;
}

// Requests made before the event loop runs join into one paint. The queued call tests the flag
// again, since a refresh may have done the work by then, and Qt drops it if the view is destroyed
// first.
void RackView::requestFullPaint() {
  if (fullPending_) return;
  fullPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (fullPending_) fullPaint();
      },
      Qt::QueuedConnection);
}

void RackView::refresh() {
  if (fullPending_)
    fullPaint();
  else
    draw(false);
}

void RackView::fullPaint() {
  fullPending_ = false;
  canvas_.fill(kLightGray);
  draw(true);
  updateScrollRanges();
  // The grey fill is not recorded in dirty_, so the whole viewport is updated.
  viewport()->update();
}

// fullPaint_ carries the mode down to the slot functions and is true only while a complete draw
// runs. They then add module pictures and slot numbers, which a tick leaves untouched.
void RackView::draw(bool full) {
  const RackChanges changes = simulation_.RefreshRack(full);
  fullPaint_ = full;
  QPainter p(&canvas_);
  p.translate(kRackOrigin);
  if (full) {
    drawCpu(p, changes.running);
  } else if (changes.running != runShown_) {
    // An error or STP stops the simulation without a click on the switch: the
    // CPU shows STOP at the tick that stops it.
    drawRunStop(p, changes.running);
  }
  // Empty slots have nothing that changes at a tick, so they are painted from the slot table in a
  // complete draw alone.
  if (full) {
    const SlotTable& slots = simulation_.Slots();
    for (int s = 0; s <= slots.lastRackSlot && s < SlotTable::kSlots; ++s)
      if (slots.entries[static_cast<size_t>(s)].kind == kModuleNone) drawEmptySlot(p, s);
  }
  for (const SlotChanges& change : changes.slots) drawSlot(p, change);
  p.end();
  fullPaint_ = false;
  showDirty();
}

void RackView::drawPicture(QPainter& p, const char* name, QSize size, int x, int y) {
  p.drawPixmap(x, y, Picture(QString::fromLatin1(name), size));
  // x and y are rack coordinates while dirty_ is in canvas coordinates, hence the shift. Code that
  // draws without this function must add its own rectangle, or the change stays invisible until a
  // later update.
  dirty_ += QRect(QPoint(x, y) + kRackOrigin, size);
}

void RackView::drawCpu(QPainter& p, bool running) {
  drawPicture(p, "AGCPU", QSize(kCpuWidth, kModuleHeight), 0, 0);
  drawPicture(p, "INTERCON", kCpuLever, kIoLever.x(), kIoLever.y());
  drawRunStop(p, running);
}

void RackView::drawRunStop(QPainter& p, bool running) {
  // draw() compares this with the simulation's state, so a change already shown after a click is
  // not painted again at the next tick.
  runShown_ = running;
  drawPicture(p, running ? "INTERCON" : "INTERCOFF", kCpuLever, kRunStopLever.x(),
              kRunStopLever.y());
  drawPicture(p, running ? "LedAm" : "LedOff", kLed, kRunLed.x(), kRunLed.y());
  drawPicture(p, running ? "LedOff" : "LedRo", kLed, kStopLed.x(), kStopLed.y());
}

// For clicks: shows the new position at once instead of at the next refresh.
void RackView::drawRunStopNow(bool running) {
  QPainter p(&canvas_);
  p.translate(kRackOrigin);
  drawRunStop(p, running);
  p.end();
  showDirty();
}

void RackView::drawSlotNumber(QPainter& p, int slot, int x, int y) {
  static const QFont font = [] {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
  }();
  p.setFont(font);
  p.setPen(Qt::black);
  // Three digits wide and right-aligned, so that "7" and "12" end at the same x.
  const QRect box(x, y, 3 * QFontMetrics(font).horizontalAdvance(QLatin1Char('0')),
                  QFontMetrics(font).height());
  p.drawText(box, Qt::AlignRight | Qt::AlignTop, QString::number(slot));
  dirty_ += box.translated(kRackOrigin);
}

void RackView::drawEmptySlot(QPainter& p, int slot) {
  const int x0 = SlotX(slot);
  // One picture covers two neighbouring slots: even slots take its left half, odd ones its right.
  // Slot 3 starts at source x 100 times the pixel ratio.
  const QPixmap bus = Picture(QStringLiteral("BASEBUS"), QSize(200, kModuleHeight));
  const qreal ratio = bus.devicePixelRatio();
  p.drawPixmap(QRectF(x0, 0, kSlotWidth, kModuleHeight), bus,
               QRectF((slot % 2) * kSlotWidth * ratio, 0, kSlotWidth * ratio, kModuleHeight * ratio));
  dirty_ += QRect(x0, 0, kSlotWidth, kModuleHeight).translated(kRackOrigin);
  drawSlotNumber(p, slot, x0 + 17, 92);
}

// Whatever is neither digital nor analog input is drawn as an analog output, so a new group of
// kinds needs its own branch before the last one.
void RackView::drawSlot(QPainter& p, const SlotChanges& change) {
  if (IsDigitalInputKind(change.kind) || IsDigitalOutputKind(change.kind))
    drawDigital(p, change);
  else if (IsAnalogInputKind(change.kind))
    drawAnalogInput(p, change);
  else
    drawAnalogOutput(p, change);
}

void RackView::drawDigital(QPainter& p, const SlotChanges& change) {
  const int kind = change.kind;
  const int x0 = SlotX(change.slot);
  if (fullPaint_) {
    drawPicture(p, ModulePicture(kind), kModule, x0, 0);
    drawSlotNumber(p, change.slot, x0 + 15, 14);
    if (kind == kDigitalInTrainer) drawPicture(p, "LedAm", kLed, x0 + 68, 9);
    if (kind == kDigitalOutTrainer) drawPicture(p, "LedAm", kLed, x0 + 68, 23);
  }
  // Four-channel modules space their LEDs twice as far apart: channel 3 lies at y 40 + 44 * 3 =
  // 172, while channel 7 of an eight-channel module lies at 194.
  const bool four = kind == kDigitalIn4 || kind == kDigitalOut4;
  const int channels = four ? 4 : 8;
  const int pitch = four ? 44 : 22;
  for (int c = 0; c < channels; ++c) {
    // A set bit marks a channel to redraw: a mask of binary 101 touches channels 0 and 2 and
    // leaves the rest of the canvas as it is.
    if (((change.digitalChanged >> c) & 1u) == 0) continue;
    const bool on = ((change.digitalValue >> c) & 1) != 0;
    drawPicture(p, on ? LitLed(change.param) : "LedOff", kLed, x0 + 63, 40 + pitch * c);
    if (kind == kDigitalInTrainer)
      drawPicture(p, on ? "INTERON" : "INTEROFF", kTrainerSwitch, x0 + 16, 37 + 22 * c);
  }
}

void RackView::drawAnalogInput(QPainter& p, const SlotChanges& change) {
  const int slot = change.slot;
  const int x0 = SlotX(slot);
  // The array is indexed directly, so an analog module must sit in slots 0 to 7.
  auto& panel = inputPanels_[static_cast<size_t>(slot)];
  // The panel is made the first time its slot is drawn, and again after closePanels. It needs
  // show(), because Qt keeps a child hidden that is added to an already visible parent.
  if (!panel) {
    panel = new AnalogInputPanel(simulation_, slot, change.kind, change.param, viewport());
    panel->move(origin() + QPoint(x0, kModuleHeight));
    panel->show();
  }
  if (fullPaint_) {
    drawPicture(p, ModulePicture(change.kind), kModule, x0, 0);
    drawSlotNumber(p, slot, x0 + 15, 14);
  }
  // A channel without a reading keeps what the canvas already shows. Rows are 22 pixels apart, so
  // channel 2 is at y 166.
  for (size_t c = 0; c < change.inputs.size(); ++c)
    if (const auto& reading = change.inputs[c])
      drawValueDisplay(p, reading->text, reading->overRange, x0 + 1, 122 + 22 * static_cast<int>(c));
}

void RackView::drawAnalogOutput(QPainter& p, const SlotChanges& change) {
  const int slot = change.slot;
  const int x0 = SlotX(slot);
  auto& panel = outputPanels_[static_cast<size_t>(slot)];
  if (!panel) {
    panel = new AnalogOutputPanel(change.kind, viewport());
    panel->move(origin() + QPoint(x0, kModuleHeight));
    panel->show();
  }
  if (fullPaint_) {
    drawPicture(p, ModulePicture(change.kind), kModule, x0, 0);
    drawSlotNumber(p, slot, x0 + 15, 14);
  }
  for (size_t c = 0; c < change.outputs.size(); ++c) {
    const auto& reading = change.outputs[c];
    if (!reading) continue;
    drawValueDisplay(p, reading->text, reading->overRange, x0 + 1, 100 + 66 * static_cast<int>(c));
    // The panel keeps its bars; it shows them again by itself after a complete
    // repaint, so they are set there too.
    panel->setSegments(static_cast<int>(c), OutputBarSegments(reading->value, panel->bipolar()));
  }
}

void RackView::drawValueDisplay(QPainter& p, const std::string& text, bool red, int x, int y) {
  // At a tick the background is not repainted and glyphs go straight over the old ones; positions
  // past the end of text are left alone.
  if (fullPaint_) drawPicture(p, "BaseDigitos", kDisplay, x, y);
  const QPixmap glyphs =
      Picture(QString::fromLatin1(red ? "DIGITOSRojo" : "DIGITOSVerde"), kGlyphs);
  const qreal ratio = glyphs.devicePixelRatio();
  // At most seven characters fit: 3 pixels of margin and seven columns of 7 make the display's 52.
  // A character without a glyph still takes up its column.
  for (size_t i = 0; i < text.size() && i < 7; ++i) {
    const int source = GlyphX(text[i]);
    if (source < 0) continue;
    const int gx = x + 3 + 7 * static_cast<int>(i);
    p.drawPixmap(QRectF(gx, y + 7, 5, 9), glyphs, QRectF(source * ratio, 0, 5 * ratio, 9 * ratio));
  }
  dirty_ += QRect(x + 3, y + 7, 7 * 7, 9).translated(kRackOrigin);
}

void RackView::showDirty() {
  if (dirty_.isEmpty()) return;
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  viewport()->update(dirty_.translated(-scroll));
  dirty_ = QRegion();
}

// The pointers are cleared because the drawing functions take null as the sign to create a panel,
// then with the slot's current kind and param.
void RackView::closePanels(int slot) {
  if (slot < 0 || slot >= 8) return;
  const auto s = static_cast<size_t>(slot);
  delete inputPanels_[s];
  inputPanels_[s] = nullptr;
  delete outputPanels_[s];
  outputPanels_[s] = nullptr;
}

void RackView::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const qreal ratio = canvas_.devicePixelRatio();
  for (const QRect& r : event->region()) {
    // The fill covers what lies beyond the canvas when the viewport is larger than it.
    p.fillRect(r, kLightGray);
    const QRectF source(QPointF(r.translated(scroll).topLeft()) * ratio, QSizeF(r.size()) * ratio);
    p.drawPixmap(QRectF(r), canvas_, source);
  }
}

void RackView::updateScrollRanges() {
  // Without its scroll bars the viewport would fill the whole view: when the
  // picture fits that, no bar is needed, even if bars shown a moment ago (a
  // smaller window) still take room from the viewport now.
  const QSize whole = maximumViewportSize();
  if (const ScrollRange fits = RackScrollRange(simulation_.Slots(), whole.width(), whole.height());
      fits.horizontal == 0 && fits.vertical == 0) {
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    return;
  }
  const QSize client = viewport()->size();
  const ScrollRange range = RackScrollRange(simulation_.Slots(), client.width(), client.height());
  // The ranges are the extent of the picture (the horizontal one its last pixel
  // column); the bars scroll just far enough to show all of it.
  horizontalScrollBar()->setRange(
      0, range.horizontal > 0 ? std::max(0, range.horizontal + 1 - client.width()) : 0);
  // An extent of 500 in a viewport 400 high gives a maximum of 100.
  verticalScrollBar()->setRange(
      0, range.vertical > 0 ? std::max(0, range.vertical - client.height()) : 0);
}

void RackView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The ranges come first, since a smaller range can clamp the scroll value from which origin()
  // places the panels.
  updateScrollRanges();
  placePanels();
}

void RackView::scrollContentsBy(int, int) {
  placePanels();
  viewport()->update();
}

void RackView::placePanels() {
  for (int s = 0; s < 8; ++s) {
    const QPoint at = origin() + QPoint(SlotX(s), kModuleHeight);
    if (AnalogInputPanel* panel = inputPanels_[static_cast<size_t>(s)]) panel->move(at);
    if (AnalogOutputPanel* panel = outputPanels_[static_cast<size_t>(s)]) panel->move(at);
  }
}

void RackView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint() - origin();
  const RackHit hit = HitTest(simulation_.Slots(), at.x(), at.y());
  if (event->button() == Qt::LeftButton) {
    switch (hit.target) {
      case RackTarget::IoSwitch: {
        // The lever is painted and its painter ended before the call, because the window closes
        // there; nothing may use the view afterwards.
        QPainter p(&canvas_);
        p.translate(kRackOrigin);
        drawPicture(p, "INTERCOFF", kCpuLever, kIoLever.x(), kIoLever.y());
        p.end();
        showDirty();
        simulation_.IoSwitch();  // closes this window
        return;
      }
      case RackTarget::RunStopSwitch:
        // The left button only moves the switch to STOP; the way to RUN is the right button below.
        if (!simulation_.Running()) return;
        simulation_.RunStopToStop();
        drawRunStopNow(false);
        return;
      case RackTarget::InputChannel:
        simulation_.SetInputChannel(hit.slot, hit.channel, false);
        return;
      case RackTarget::None:
        return;
    }
  } else if (event->button() == Qt::RightButton) {
    setFocus(Qt::MouseFocusReason);
    if (hit.column == -1) {
      // Taken before the call and checked after it: RUN is painted only if this click really
      // started the simulation and the rack is still open.
      const bool toRun = hit.target == RackTarget::RunStopSwitch && !simulation_.Running();
      simulation_.RackRightClick(hit.target == RackTarget::RunStopSwitch);
      if (toRun && simulation_.Running() && simulation_.RackOpen()) drawRunStopNow(true);
    } else if (hit.target == RackTarget::InputChannel) {
      simulation_.SetInputChannel(hit.slot, hit.channel, true);
    }
  }
}

void RackView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt reports the second of two quick presses as a double-click, so for other buttons it is
  // handled as the ordinary press it stands for.
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint() - origin();
  const int slot = DoubleClickSlot(simulation_.Slots(), at.x(), at.y());
  if (slot < 0) return;
  services_.beep();
  // Set before the signal, so that a receiver can already read it through dialogSlot().
  dialogSlot_ = slot;
  Q_EMIT moduleDialogRequested(slot);
}

void RackView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint() - origin();
  if (ShowsHandCursor(simulation_.Slots(), at.x(), at.y()))
    viewport()->setCursor(HandCursor());
  else
    viewport()->setCursor(Qt::ArrowCursor);
}

// The wheel moves 40 pixels a notch: the one-pixel line step is for the arrows.
void RackView::wheelEvent(QWheelEvent* event) {
  // A wheel notch is 120 units. Two notches down give -240, so steps of -2, and the bar moves on
  // by 80 pixels. Shift, or a wheel that only reports sideways motion, selects the horizontal bar.
  const QPoint steps = event->angleDelta() / 120;
  QScrollBar* bar = (event->modifiers() & Qt::ShiftModifier) || steps.y() == 0
                        ? horizontalScrollBar()
                        : verticalScrollBar();
  const int notches = steps.y() != 0 ? steps.y() : steps.x();
  bar->setValue(bar->value() - 40 * notches);
  event->accept();
}

// RackWindow

RackWindow::RackWindow(Simulation& simulation, Services& services, WindowPlace& place,
                       QWidget* parent)
    : OwnedSubWindow(parent),
      view_(new RackView(simulation, services)),
      place_(place),
      simulation_(simulation) {
  setObjectName(QStringLiteral("Zizizezu"));
  // The window deletes itself when closed, so a pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(NamedIcon(QStringLiteral("ZIZIZEZU")));
  setWidget(view_);
}

void RackWindow::placeAtSettings() {
  setGeometry(place_.x, place_.y, place_.width, place_.height);
  // Set after setGeometry, so that events sent during it do not write to place_.
  placed_ = true;
}

void RackWindow::placeToShowAll(QSize room) {
  const RackSize client = RackClientSize(simulation_.Slots());
  // The frame and title bar around the view, as the window is shown now.
  const QSize frame = size() - view_->size();
  // The position is the top left corner; width and height are each cut to room separately.
  setGeometry(QRect(QPoint(0, 0), (QSize(client.width, client.height) + frame).boundedTo(room)));
  placed_ = true;
  // Called directly because events sent before placed_ was set recorded nothing.
  recordPlace();
}

// A minimised or maximised rack keeps the place it had in its normal state: the
// next one opens at a usable size, as a normal window.
void RackWindow::recordPlace() {
  if (!placed_ || isClosed() || isMinimized() || isMaximized()) return;
  place_ = WindowPlace{x(), y(), width(), height()};
}

void RackWindow::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  recordPlace();
}

void RackWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  recordPlace();
}

}  // namespace orvex
