/*
 * Shows the elements of a scene as a grid of cells and passes the operator's clicks and chosen
 * faults to the scene. An element's index identifies it everywhere and also fixes its column and
 * row, so painting, hit testing and partial updates rest on the same transform. stepped() compares
 * the numbers behind each cell with those of its previous call and updates just the cells that
 * differ. paintEvent and picture() share draw(), so the exported image and the widget look alike.
 * A push button stays pressed between mouse press and release through held_.
 */
#include "ui/scene/scene_view.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace orvex {
namespace {

// The name box starts 90 units below the frame's top and the symbol area ends at 86, so the
// drawing stays clear of the text.
constexpr double kSymbolHeight = 92;  // the cell's drawing; below it the name and the state

const QColor kInk(40, 40, 40);
const QColor kSteel(150, 155, 165);
const QColor kOn(60, 170, 70);
const QColor kOff(200, 200, 200);
const QColor kWater(70, 130, 220);
const QColor kBox(190, 140, 80);
const QColor kAccident(220, 30, 30);

// An unbound operand gives an empty text, which callers use to leave it out. Byte 4, bit 2 as an
// input reads "E 4.2"; a word at 64 reads "EW 64".
QString OperandText(const Binding& b, bool input) {
  if (!b.Bound()) return {};
  if (b.width == Binding::Word) return QStringLiteral("%1 %2").arg(input ? "EW" : "AW").arg(b.byte);
  return QStringLiteral("%1 %2.%3").arg(input ? "E" : "A").arg(b.byte).arg(b.bit);
}

// A number as the window writes it: a decimal comma.
QString Number(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A lamp takes the colour its name or label tells, yellow otherwise.
QColor LampColor(const SceneElement& e) {
  // Name and label are searched together, in lower case, for parts of words. The first match wins,
  // so a lamp whose texts hold both "rojo" and "verde" is red.
  const QString words = QString::fromStdString(e.name + " " + e.label).toLower();
  if (words.contains(QStringLiteral("rojo")) || words.contains(QStringLiteral("roja")) ||
      words.contains(QStringLiteral("lleno")))
    return QColor(230, 40, 40);
  if (words.contains(QStringLiteral("verde")) || words.contains(QStringLiteral("libre"))) return QColor(40, 200, 60);
  if (words.contains(QStringLiteral("ambar")) || words.contains(QStringLiteral("ámbar")) ||
      words.contains(QStringLiteral("naranja")))
    return QColor(250, 160, 20);
  return QColor(250, 220, 40);
}

}  // namespace

// The outputs come first, separated by commas, and the arrow appears only if there are any: "A
// 0.1, A 0.2 → E 1.0", but just "E 1.0" for a pure sensor.
QString SceneOperandsText(const SceneElement& e) {
  QStringList outputs;
  for (const Binding& b : e.out)
    if (b.Bound()) outputs << OperandText(b, false);
  QString text = outputs.join(QStringLiteral(", "));
  if (e.in.Bound()) text += (text.isEmpty() ? QString() : QStringLiteral(" → ")) + OperandText(e.in, true);
  return text;
}

// Used for the menu entries and, in lower case, in the state text. The switch has no default,
// which lets the compiler warn when a Fault is added without a name.
QString SceneFaultName(Fault fault) {
  switch (fault) {
    case Fault::None: return QStringLiteral("Sin fallo");
    case Fault::Stuck0: return QStringLiteral("Fijo a 0");
    case Fault::Stuck1: return QStringLiteral("Fijo a 1");
    case Fault::Flicker: return QStringLiteral("Intermitente");
    case Fault::Jammed: return QStringLiteral("Atascado");
    case Fault::BrokenWire: return QStringLiteral("Cable cortado");
  }
  return {};
}

// The index must be valid; it is not checked here. Each kind words its own state, and a fault is
// appended at the end whatever the kind.
QString SceneStateText(const Scene& scene, int index) {
  const SceneElement& e = scene.Elements()[static_cast<size_t>(index)];
  const QString value = Number(scene.ValueText(index));
  QString text;
  switch (e.kind) {
    case ElementKind::Button:
      text = (e.operated ? QStringLiteral("pulsado") : QStringLiteral("suelto")) + QStringLiteral(", entrada ") + value;
      break;
    case ElementKind::Selector:
      text = (e.operated ? QStringLiteral("girado") : QStringLiteral("en reposo")) + QStringLiteral(", entrada ") + value;
      break;
    case ElementKind::EmergencyStop:
      text = (e.operated ? QStringLiteral("enclavada") : QStringLiteral("libre")) + QStringLiteral(", entrada ") + value;
      break;
    // Two-state devices keep their state as a double, so 0.5 is the dividing line, the same one
    // the symbols use.
    case ElementKind::Lamp: text = e.value > 0.5 ? QStringLiteral("encendida") : QStringLiteral("apagada"); break;
    case ElementKind::Valve: text = e.value > 0.5 ? QStringLiteral("abierta") : QStringLiteral("cerrada"); break;
    case ElementKind::Pump: text = e.value > 0.5 ? QStringLiteral("en marcha") : QStringLiteral("parada"); break;
    case ElementKind::Motor: text = QStringLiteral("velocidad %1 %").arg(value); break;
    case ElementKind::Heater: text = QStringLiteral("temperatura %1 °C").arg(value); break;
    case ElementKind::Cylinder: text = QStringLiteral("fuera %1 %").arg(value); break;
    case ElementKind::Barrier: text = QStringLiteral("abierta %1 %").arg(value); break;
    case ElementKind::Door:
      text = QStringLiteral("abierta %1 %").arg(value);
      if (e.operated) text += QStringLiteral(", obstáculo");
      break;
    case ElementKind::Lift: text = QStringLiteral("planta %1").arg(value); break;
    case ElementKind::Conveyor:
      // velocity is a fraction: 0.5 is written as 50 %. The count of delivered boxes comes from
      // the scene's own value text.
      text = QStringLiteral("velocidad %1 %, entregadas %2")
                 .arg(QString::number(std::lround(e.velocity * 100)), value);
      for (const SceneBox& b : e.boxes)
        text += QStringLiteral(", caja %1 en %2 m").arg(b.number).arg(QString::number(b.at, 'f', 2).replace('.', ','));
      break;
    case ElementKind::Tank: text = QStringLiteral("nivel %1 %").arg(value); break;
    case ElementKind::CarLane:
      text = QStringLiteral("pasados %1, esperando %2").arg(value).arg(e.waiting);
      // A negative passing means that no car is in the passage.
      if (e.passing >= 0) text += QStringLiteral(", pasando");
      break;
    case ElementKind::Switch:
    case ElementKind::Photocell: text = QStringLiteral("entrada ") + value; break;
    case ElementKind::Transmitter: text = QStringLiteral("palabra ") + value; break;
    case ElementKind::Counter: text = QStringLiteral("cuenta ") + value; break;
  }
  if (e.fault != Fault::None) text += QStringLiteral(", fallo: ") + SceneFaultName(e.fault).toLower();
  return text;
}

SceneView::SceneView(Scene& scene, QWidget* parent) : QWidget(parent), scene_(scene) {
  setObjectName(QStringLiteral("DibujoProceso"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // At least one cell is assumed, so that an empty scene does not lead to a division by zero.
  const int count = std::max<int>(1, static_cast<int>(scene_.Elements().size()));
  // The factor makes the grid wider than tall. Ten elements give the square root of 14, about 3.7,
  // so 4 columns, and (10 + 3) / 4 = 3 rows.
  columns_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 1.4))));
  rows_ = (count + columns_ - 1) / columns_;
}

QSize SceneView::sizeHint() const {
  return QSize(static_cast<int>(columns_ * kSceneCellWidth), static_cast<int>(rows_ * kSceneCellHeight));
}

QSize SceneView::minimumSizeHint() const { return QSize(120, 90); }

// Fits the grid into size with one scale for both directions and centres it. A grid of 400 by 300
// in 1000 by 600 takes scale 2, the smaller of 2.5 and 2, and offset (100, 0). The lower limit
// keeps the scale positive for a widget without area.
void SceneView::transformFor(QSizeF size, double& scale, QPointF& offset) const {
  const double width = columns_ * kSceneCellWidth, height = rows_ * kSceneCellHeight;
  scale = std::max(0.01, std::min(size.width() / width, size.height() / height));
  offset = QPointF((size.width() - width * scale) / 2, (size.height() - height * scale) / 2);
}

// In widget coordinates. draw() lays out its cells with the same column and row rule, so a change
// to one must be made in the other or clicks will miss the drawing.
QRectF SceneView::cellRect(int element) const {
  double scale = 1;
  QPointF offset;
  transformFor(size(), scale, offset);
  const int column = element % columns_, row = element / columns_;
  return QRectF(offset.x() + column * kSceneCellWidth * scale, offset.y() + row * kSceneCellHeight * scale,
                kSceneCellWidth * scale, kSceneCellHeight * scale);
}

// Gives -1 in the margins around the grid and in the unused cells after the last element.
int SceneView::elementAt(QPointF point) const {
  for (int i = 0; i < static_cast<int>(scene_.Elements().size()); ++i)
    if (cellRect(i).contains(point)) return i;
  return -1;
}

QString SceneView::hoverText(int element) const {
  // elementAt's -1 can be passed straight in and gives an empty text.
  if (element < 0 || element >= static_cast<int>(scene_.Elements().size())) return {};
  const SceneElement& e = scene_.Elements()[static_cast<size_t>(element)];
  QString text = QString::fromStdString(e.name);
  if (!e.label.empty()) text += QStringLiteral(": ") + QString::fromStdString(e.label);
  const QString operands = SceneOperandsText(e);
  if (!operands.isEmpty()) text += QStringLiteral("\n") + operands;
  text += QStringLiteral("\n") + SceneStateText(scene_, element);
  return text;
}

// The numbers an element's picture depends on. Whatever drawElement newly uses must be added here
// too, or stepped() will not notice that it changed. The accident entry is 0 without an accident
// and otherwise switches between 1 and 2 every 250 ms, which makes the cell repaint for its
// flashing.
std::vector<double> SceneView::drawn(int element) const {
  const SceneElement& e = scene_.Elements()[static_cast<size_t>(element)];
  std::vector<double> d{e.value,
                        e.velocity,
                        static_cast<double>(e.reading),
                        static_cast<double>(e.operated),
                        static_cast<double>(e.count),
                        static_cast<double>(e.waiting),
                        e.passing >= 0 ? 1.0 : 0.0,
                        static_cast<double>(e.fault),
                        e.InAccident() ? 1.0 + static_cast<double>((scene_.TimeMs() / 250) % 2) : 0.0};
  // A running motor's spoke turns with the controller time.
  if (e.kind == ElementKind::Motor && std::abs(e.velocity) > 0.01) d.push_back(static_cast<double>(scene_.TimeMs()));
  // The vector grows with the boxes, so one that arrives or leaves also makes the comparison fail.
  for (const SceneBox& b : e.boxes) d.push_back(b.at);
  return d;
}

// Redrawing only the cells that changed keeps an animated scene cheap: on a belt
// with boxes that is one cell of many.
void SceneView::stepped() {
  const int count = static_cast<int>(scene_.Elements().size());
  // New entries are empty while drawn() never returns an empty list, so the first call updates
  // every cell.
  drawn_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::vector<double> now = drawn(i);
    if (now == drawn_[static_cast<size_t>(i)]) continue;
    drawn_[static_cast<size_t>(i)] = std::move(now);
    // Rounded outwards, so that a cell with fractional edges is covered completely.
    update(cellRect(i).toAlignedRect());
  }
}

// Renders at any size, independent of the widget's. The whole image counts as dirty, so draw()
// fills it with white first; a new QImage starts with undefined pixels.
QImage SceneView::picture(QSize size) const {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  draw(painter, size, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

void SceneView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  draw(painter, size(), event->rect());
}

// Only the cells that meet the dirty rectangle are drawn.
void SceneView::draw(QPainter& painter, QSizeF size, const QRectF& dirty) const {
  // The fill comes before the transform because dirty is in target coordinates, while the cells
  // are drawn in grid units.
  painter.fillRect(dirty, Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  double scale = 1;
  QPointF offset;
  transformFor(size, scale, offset);
  painter.translate(offset);
  painter.scale(scale, scale);
  for (int i = 0; i < static_cast<int>(scene_.Elements().size()); ++i) {
    const QRectF cell((i % columns_) * kSceneCellWidth, (i / columns_) * kSceneCellHeight, kSceneCellWidth,
                      kSceneCellHeight);
    // The cell in target coordinates, needed for the comparison with dirty.
    const QRectF shown(offset + cell.topLeft() * scale, cell.size() * scale);
    if (!shown.intersects(dirty)) continue;
    // The symbols change pen, brush and font, and some leave the painter moved or rotated; without
    // the restore the next cell would inherit that.
    painter.save();
    drawElement(painter, i, cell);
    painter.restore();
  }
}

// Paints frame, texts and symbol of one element in grid units. It relies on draw() to save and
// restore the painter around it.
void SceneView::drawElement(QPainter& p, int index, const QRectF& cell) const {
  const SceneElement& e = scene_.Elements()[static_cast<size_t>(index)];
  // An accident flashes the cell red, four times a second of controller time.
  const bool flash = e.InAccident() && (scene_.TimeMs() / 250) % 2 == 0;
  const QRectF frame = cell.adjusted(3, 3, -3, -3);
  p.setPen(QPen(e.InAccident() ? kAccident : QColor(210, 210, 210), e.InAccident() ? 3 : 1));
  // Bright in even quarter seconds, pale in odd ones: at 600 ms the phase is 600 / 250 = 2, so
  // bright. drawn() must use the same 250, or the repaint would miss the change.
  p.setBrush(flash ? QColor(255, 120, 120) : e.InAccident() ? QColor(255, 225, 225) : QColor(248, 248, 248));
  p.drawRoundedRect(frame, 6, 6);

  // The name and the value under the drawing.
  QFont font = p.font();
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kInk);
  const QRectF nameBox(frame.left() + 4, frame.top() + kSymbolHeight - 2, frame.width() - 8, 16);
  p.drawText(nameBox, Qt::AlignCenter, p.fontMetrics().elidedText(QString::fromStdString(e.name),
                                                                  Qt::ElideRight, static_cast<int>(nameBox.width())));
  font.setBold(false);
  font.setPixelSize(11);
  p.setFont(font);
  QString value = Number(scene_.ValueText(index));
  const std::string_view unit = ValueUnit(e.kind);
  // The length is passed on because a string_view need not end in a zero byte.
  if (!unit.empty()) value += QStringLiteral(" ") + QString::fromUtf8(unit.data(), static_cast<int>(unit.size()));
  const QString operands = SceneOperandsText(e);
  p.setPen(QColor(90, 90, 90));
  // The operands stand before the value, so when the line is too long it is the value that is cut
  // off first.
  p.drawText(QRectF(nameBox.left(), nameBox.bottom(), nameBox.width(), 15), Qt::AlignCenter,
             p.fontMetrics().elidedText(operands.isEmpty() ? value : operands + QStringLiteral("  ") + value,
                                        Qt::ElideRight, static_cast<int>(nameBox.width())));

  // The space for the symbol, 78 units high. The shapes below are placed from its centre or edges,
  // and v is the element's value.
  const QRectF area(frame.left() + 10, frame.top() + 8, frame.width() - 20, kSymbolHeight - 14);
  const QPointF centre = area.center();
  const double v = e.value;
  p.setPen(QPen(kInk, 2));
  switch (e.kind) {
    case ElementKind::Button: {
      // A stop button is red: a normally closed contact, or one its name calls so.
      const QString words = QString::fromStdString(e.name + " " + e.label).toLower();
      const bool stop = e.normallyClosed || words.contains(QStringLiteral("paro")) ||
                        words.contains(QStringLiteral("parada")) || words.contains(QStringLiteral("stop"));
      const QColor colour = stop ? QColor(210, 40, 40) : QColor(40, 160, 60);
      p.setBrush(QColor(80, 80, 80));
      p.drawEllipse(centre, 30, 30);
      // A pressed button is darker and smaller, radius 20 instead of 24, so that it looks pushed
      // in.
      p.setBrush(e.operated ? colour.darker(150) : colour);
      p.drawEllipse(centre, e.operated ? 20 : 24, e.operated ? 20 : 24);
      break;
    }
    case ElementKind::Selector: {
      p.setBrush(QColor(60, 60, 60));
      p.drawEllipse(centre, 30, 30);
      // This transform is not undone here; draw()'s restore does that.
      p.translate(centre);
      p.rotate(e.operated ? 45 : -45);
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(-6, -26, 12, 52), 4, 4);
      break;
    }
    case ElementKind::EmergencyStop: {
      p.setBrush(QColor(250, 210, 0));
      p.drawRect(QRectF(centre.x() - 36, centre.y() - 36, 72, 72));
      // Latched, the mushroom shrinks from 28 to 22 and darkens, like a pressed button.
      p.setBrush(e.operated ? QColor(150, 10, 10) : QColor(220, 20, 20));
      p.drawEllipse(centre, e.operated ? 22 : 28, e.operated ? 22 : 28);
      break;
    }
    case ElementKind::Lamp: {
      const QColor colour = LampColor(e);
      // An unlit lamp keeps its hue at a third of the brightness, so its colour can still be told.
      p.setBrush(v > 0.5 ? colour : colour.darker(300));
      p.drawEllipse(centre, 28, 28);
      if (v > 0.5) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 140));
        p.drawEllipse(centre + QPointF(-9, -9), 8, 8);
      }
      break;
    }
    case ElementKind::Motor: {
      // Speeds up to 0.01 count as standstill, the same limit by which drawn() decides whether the
      // cell must follow the time.
      p.setBrush(std::abs(e.velocity) > 0.01 ? kOn : kOff);
      p.drawEllipse(centre, 32, 32);
      // A spoke that turns with the shaft, so that the motion shows.
      p.save();
      p.translate(centre);
      // At velocity 1 the factor gives 360 degrees per 1000 ms, one turn a second; at 250 ms the
      // spoke stands at 90 degrees. A negative velocity turns it the other way.
      p.rotate(std::fmod(e.velocity * static_cast<double>(scene_.TimeMs()) * 0.36, 360.0));
      p.drawLine(QPointF(0, -30), QPointF(0, -18));
      // Restored before the letter is drawn, so that the M stays upright.
      p.restore();
      QFont big = p.font();
      big.setPixelSize(26);
      big.setBold(true);
      p.setFont(big);
      p.drawText(QRectF(centre.x() - 30, centre.y() - 30, 60, 60), Qt::AlignCenter, QStringLiteral("M"));
      break;
    }
    case ElementKind::Valve: {
      // The corners are joined crosswise, so the outline meets itself at the centre and forms the
      // two triangles of a valve symbol.
      QPainterPath bow;
      bow.moveTo(centre + QPointF(-34, -20));
      bow.lineTo(centre + QPointF(34, 20));
      bow.lineTo(centre + QPointF(34, -20));
      bow.lineTo(centre + QPointF(-34, 20));
      bow.closeSubpath();
      p.setBrush(v > 0.5 ? kOn : kOff);
      p.drawPath(bow);
      p.drawLine(centre, centre + QPointF(0, -32));
      p.drawRect(QRectF(centre.x() - 12, centre.y() - 40, 24, 10));
      break;
    }
    case ElementKind::Pump: {
      p.setBrush(v > 0.5 ? kOn : kOff);
      p.drawEllipse(centre, 32, 32);
      QPainterPath arrow;
      arrow.moveTo(centre + QPointF(-16, -24));
      arrow.lineTo(centre + QPointF(28, 0));
      arrow.lineTo(centre + QPointF(-16, 24));
      arrow.closeSubpath();
      p.setBrush(Qt::white);
      p.drawPath(arrow);
      break;
    }
    case ElementKind::Heater: {
      // The position of the temperature between low and high. With 20 and 120, a value of 70 gives
      // 0.5 and a colour halfway from blue to red. The divisor is at least 1, so equal limits do
      // not divide by zero.
      const double share = std::clamp((v - e.low) / std::max(1.0, e.high - e.low), 0.0, 1.0);
      p.setPen(QPen(QColor(static_cast<int>(80 + 175 * share), 60, static_cast<int>(200 - 160 * share)), 5));
      QPainterPath coil;
      coil.moveTo(area.left() + 10, centre.y());
      // Eight corners at the middle of eight equal parts, alternately 18 above and 18 below the
      // centre line.
      for (int i = 0; i < 8; ++i)
        coil.lineTo(area.left() + 10 + (i + 0.5) * (area.width() - 20) / 8, centre.y() + (i % 2 ? 18 : -18));
      coil.lineTo(area.right() - 10, centre.y());
      p.setBrush(Qt::NoBrush);
      p.drawPath(coil);
      break;
    }
    case ElementKind::Cylinder: {
      const QRectF barrel(area.left(), centre.y() - 16, area.width() * 0.5, 32);
      p.setBrush(kSteel);
      p.drawRect(barrel);
      // Fully out, the rod shows for 85 % of the barrel's width, which is itself half the area.
      const double rod = barrel.width() * 0.85 * std::clamp(v / 100, 0.0, 1.0);
      p.setBrush(QColor(210, 210, 215));
      // The rod starts 8 units inside the barrel, so the two still join when it is retracted.
      p.drawRect(QRectF(barrel.right() - 8, centre.y() - 5, rod + 8, 10));
      p.drawRect(QRectF(barrel.right() + rod, centre.y() - 14, 6, 28));
      break;
    }
    case ElementKind::Barrier: {
      const QPointF pivot(area.left() + 14, area.bottom() - 22);
      p.setBrush(QColor(90, 90, 90));
      p.drawRect(QRectF(pivot.x() - 8, pivot.y() - 6, 16, area.bottom() - pivot.y() + 6));
      p.save();
      p.translate(pivot);
      // Negative angles turn anticlockwise on screen, so the arm rises about its pivot: 50 % open
      // stands at 45 degrees, 100 % upright.
      p.rotate(-90 * std::clamp(v / 100, 0.0, 1.0));
      p.setPen(QPen(kInk, 1));
      const double length = area.width() - 20;
      for (int i = 0; i < 5; ++i) {
        p.setBrush(i % 2 ? Qt::white : QColor(220, 30, 30));
        p.drawRect(QRectF(i * length / 5, -4, length / 5, 8));
      }
      p.restore();
      break;
    }
    case ElementKind::Door: {
      const QRectF doorway(centre.x() - 36, area.top(), 72, area.height());
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(doorway);
      // The leaf rises as the door opens.
      const double shut = doorway.height() * (1 - std::clamp(v / 100, 0.0, 1.0));
      p.setBrush(QColor(120, 130, 150));
      p.drawRect(QRectF(doorway.left(), doorway.top(), doorway.width(), shut));
      p.setPen(QPen(QColor(90, 100, 120), 1));
      // Slat lines every 8 units, only as far down as the leaf reaches.
      for (double y = doorway.top() + 8; y < doorway.top() + shut; y += 8)
        p.drawLine(QPointF(doorway.left(), y), QPointF(doorway.right(), y));
      if (e.operated) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(250, 150, 30));
        p.drawRect(QRectF(centre.x() - 14, doorway.bottom() - 22, 28, 22));
      }
      break;
    }
    case ElementKind::Lift: {
      const QRectF shaft(centre.x() - 26, area.top(), 52, area.height());
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(shaft);
      // At least two floors are drawn, which also rules out a division by zero.
      const int floors = std::max(2, e.floors);
      const double floorHeight = shaft.height() / floors;
      p.setPen(QPen(QColor(120, 120, 120), 1));
      QFont small = p.font();
      small.setPixelSize(10);
      p.setFont(small);
      for (int f = 0; f < floors; ++f) {
        // The line of floor f is the floor itself, so its number stands in the space above it.
        const double y = shaft.bottom() - f * floorHeight;
        p.drawLine(QPointF(shaft.left() - 10, y), QPointF(shaft.right() + 10, y));
        p.drawText(QRectF(shaft.right() + 4, y - floorHeight, 30, floorHeight), Qt::AlignLeft | Qt::AlignBottom,
                   QString::number(f));
      }
      // The cabin where the model has it: floors as a continuous position.
      const double position = std::clamp(v, -0.5, floors - 0.5);
      const QRectF cabin(shaft.left() + 4, shaft.bottom() - (position + 1) * floorHeight + 2, shaft.width() - 8,
                         floorHeight - 4);
      p.setPen(QPen(kInk, 2));
      p.setBrush(QColor(110, 150, 200));
      p.drawRect(cabin);
      break;
    }
    case ElementKind::Conveyor: {
      const QRectF belt(area.left(), centre.y() + 6, area.width(), 16);
      p.setBrush(QColor(70, 70, 70));
      p.drawRoundedRect(belt, 8, 8);
      p.setBrush(kSteel);
      p.drawEllipse(QPointF(belt.left() + 8, belt.center().y()), 6, 6);
      p.drawEllipse(QPointF(belt.right() - 8, belt.center().y()), 6, 6);
      // Grid units per metre of belt. On a belt 100 units wide and 4 m long that is 25, so a box
      // at 2 m is centred 50 units from the left end. The lower limit guards against a length of
      // zero.
      const double metre = belt.width() / std::max(0.1, e.length);
      p.setBrush(kBox);
      for (const SceneBox& b : e.boxes) {
        // Short boxes are drawn at least 6 units wide to stay visible.
        const double w = std::max(6.0, e.boxLength * metre);
        p.drawRect(QRectF(belt.left() + b.at * metre - w / 2, belt.top() - 24, w, 24));
      }
      // The belt's direction.
      if (std::abs(e.velocity) > 0.01) {
        p.setPen(QPen(kOn, 3));
        // One sign mirrors the whole arrow, shaft and both barbs, for a belt that runs backwards.
        const double dir = e.velocity > 0 ? 1 : -1;
        const QPointF tip(centre.x() + 14 * dir, area.top() + 10);
        p.drawLine(QPointF(centre.x() - 14 * dir, tip.y()), tip);
        p.drawLine(tip, tip + QPointF(-7 * dir, -6));
        p.drawLine(tip, tip + QPointF(-7 * dir, 6));
      }
      break;
    }
    case ElementKind::Tank: {
      const QRectF vessel(centre.x() - 30, area.top(), 60, area.height());
      p.setBrush(Qt::white);
      p.drawRect(vessel);
      // The level is clamped to the vessel, so a value outside 0 to 100 does not paint over the
      // neighbouring text.
      const double level = vessel.height() * std::clamp(v / 100, 0.0, 1.0);
      p.setPen(Qt::NoPen);
      p.setBrush(kWater);
      p.drawRect(QRectF(vessel.left() + 1, vessel.bottom() - level, vessel.width() - 2, level));
      // The outline is drawn a second time because the water covers its lower part.
      p.setPen(QPen(kInk, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(vessel);
      break;
    }
    case ElementKind::CarLane: {
      const QRectF road(area.left(), centre.y() - 14, area.width(), 28);
      p.setBrush(QColor(110, 110, 110));
      p.setPen(Qt::NoPen);
      p.drawRect(road);
      p.setPen(QPen(Qt::white, 2, Qt::DashLine));
      p.drawLine(QPointF(road.left(), road.center().y()), QPointF(road.right(), road.center().y()));
      const double gate = road.left() + road.width() * 0.6;
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(40, 90, 200));
      // The queue stands left of the gate, 26 units per car, and shows three at most. With five
      // waiting, three cars are drawn and the text below says "+2".
      const int shown = std::min(e.waiting, 3);
      for (int i = 0; i < shown; ++i)
        p.drawRoundedRect(QRectF(gate - 28 - i * 26, road.top() + 5, 22, 18), 4, 4);
      if (e.passing >= 0) {
        // The passing car has its own colour and straddles the gate line, which is drawn after it
        // and so lies on top.
        p.setBrush(QColor(40, 170, 200));
        p.drawRoundedRect(QRectF(gate - 4, road.top() + 5, 22, 18), 4, 4);
      }
      p.setPen(QPen(kInk, 2));
      p.drawLine(QPointF(gate, road.top() - 8), QPointF(gate, road.bottom() + 8));
      if (e.waiting > shown) {
        QFont small = p.font();
        small.setPixelSize(10);
        p.setFont(small);
        p.drawText(QRectF(road.left(), road.bottom() + 2, 60, 14), Qt::AlignLeft, QStringLiteral("+%1").arg(e.waiting - shown));
      }
      break;
    }
    case ElementKind::Switch: {
      p.setBrush(e.reading ? kOn : kOff);
      p.drawRect(QRectF(centre.x() - 22, centre.y() - 8, 44, 30));
      // The roller sits lower and further right while the input reads 1, as if something pushed
      // the lever down.
      p.drawLine(centre + QPointF(-10, -8), centre + QPointF(e.reading ? 18 : 12, e.reading ? -22 : -32));
      p.drawEllipse(centre + QPointF(e.reading ? 18 : 12, e.reading ? -22 : -32), 5, 5);
      break;
    }
    case ElementKind::Photocell: {
      const QRectF sender(area.left() + 4, centre.y() - 14, 16, 28);
      const QRectF receiver(area.right() - 20, centre.y() - 14, 16, 28);
      p.setBrush(QColor(80, 80, 80));
      p.drawRect(sender);
      p.drawRect(receiver);
      // The reading decides the beam: strong and thick when set, thin and pale otherwise.
      p.setPen(QPen(e.reading ? QColor(230, 40, 40) : QColor(230, 160, 160), e.reading ? 3 : 1, Qt::DashLine));
      p.drawLine(QPointF(sender.right(), centre.y()), QPointF(receiver.left(), centre.y()));
      break;
    }
    case ElementKind::Transmitter: {
      p.setBrush(Qt::white);
      p.drawEllipse(centre, 32, 32);
      const double share = std::clamp(e.count / 2048.0, 0.0, 1.0);
      // The needle sweeps 270 degrees clockwise, from lower left at 0 to lower right at 2048; a
      // count of 1024 gives 90 degrees, straight up. The sine is negated because y grows
      // downwards.
      const double angle = (225 - 270 * share) * M_PI / 180;
      p.setPen(QPen(QColor(200, 40, 40), 3));
      p.drawLine(centre, centre + QPointF(26 * std::cos(angle), -26 * std::sin(angle)));
      break;
    }
    case ElementKind::Counter: {
      p.setBrush(QColor(30, 30, 30));
      p.drawRect(QRectF(centre.x() - 40, centre.y() - 18, 80, 36));
      QFont digits = p.font();
      digits.setPixelSize(22);
      digits.setFamily(QStringLiteral("monospace"));
      p.setFont(digits);
      p.setPen(QColor(120, 255, 120));
      // Padded to four digits, so 37 shows as 0037; a longer number is not cut.
      p.drawText(QRectF(centre.x() - 40, centre.y() - 18, 80, 36), Qt::AlignCenter,
                 QString::number(e.count).rightJustified(4, QLatin1Char('0')));
      break;
    }
  }
}

void SceneView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int element = elementAt(event->position());
  if (element < 0) return;
  const ElementKind kind = scene_.Elements()[static_cast<size_t>(element)].kind;
  // Elements the operator cannot work ignore the click, the same test that decides the cursor in
  // mouseMoveEvent.
  if (!TakesOperator(kind)) return;
  // A push button is held down while the mouse button is; everything else
  // takes a click.
  if (kind == ElementKind::Button) {
    scene_.Press(element);
    // Remembered so that the release reaches this button even if the pointer has left its cell by
    // then.
    held_ = element;
  } else {
    scene_.Toggle(element);
  }
  update();
}

void SceneView::mouseReleaseEvent(QMouseEvent* event) {
  // Without a held button there is nothing to release; clicks on toggled elements end here.
  if (event->button() != Qt::LeftButton || held_ < 0) return QWidget::mouseReleaseEvent(event);
  scene_.Release(held_);
  held_ = -1;
  update();
}

void SceneView::mouseMoveEvent(QMouseEvent* event) {
  const int element = elementAt(event->position());
  const ElementKind kind = element >= 0 ? scene_.Elements()[static_cast<size_t>(element)].kind : ElementKind::Lamp;
  const bool works = element >= 0 && TakesOperator(kind);
  setCursor(works ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

bool SceneView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int element = elementAt(help->pos());
    if (element < 0) {
      QToolTip::hideText();
      event->ignore();
    } else {
      // With the cell as its rectangle, the tooltip disappears once the mouse leaves that cell.
      QToolTip::showText(help->globalPos(), hoverText(element), this, cellRect(element).toRect());
    }
    return true;
  }
  return QWidget::event(event);
}

// Builds the menu without showing it; the caller runs it and sees to its deletion. The index must
// be valid.
QMenu* SceneView::faultMenu(int element, QWidget* parent) {
  const SceneElement& e = scene_.Elements()[static_cast<size_t>(element)];
  auto* menu = new QMenu(parent);
  menu->setTitle(QStringLiteral("Fallo de «%1»").arg(QString::fromStdString(e.name)));
  menu->addSection(menu->title());
  for (Fault fault : {Fault::None, Fault::Stuck0, Fault::Stuck1, Fault::Flicker, Fault::Jammed, Fault::BrokenWire}) {
    QAction* action = menu->addAction(SceneFaultName(fault));
    action->setCheckable(true);
    action->setChecked(e.fault == fault);
    // Jammed and BrokenWire suit elements that read outputs, the stuck and flickering faults those
    // that write an input. "Sin fallo" is always offered, so a fault can always be cleared.
    const bool fits = fault == Fault::None ||
                      ((fault == Fault::Jammed || fault == Fault::BrokenWire) ? ReadsOutputs(e.kind)
                                                                              : WritesInput(e.kind));
    action->setEnabled(fits);
    // Index and fault are captured by value, since the loop variable is gone by the time an entry
    // is chosen.
    connect(action, &QAction::triggered, this, [this, element, fault] {
      scene_.SetFault(element, fault);
      update();
    });
  }
  return menu;
}

void SceneView::contextMenuEvent(QContextMenuEvent* event) {
  const int element = elementAt(event->pos());
  if (element < 0) {
    // Away from the elements, the menu offers the export of the picture; the work is left to
    // whoever receives the signal.
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Exportar imagen…")), &QAction::triggered, this,
            &SceneView::exportRequested);
    menu.exec(event->globalPos());
    return;
  }
  QMenu* menu = faultMenu(element, this);
  // exec returns after the menu has closed and the chosen action has run, so the menu can be
  // deleted right away instead of piling up as a child of the view.
  menu->exec(event->globalPos());
  delete menu;
}

}  // namespace orvex
