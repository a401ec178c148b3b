/*
 * Turns names into pixmaps, icons and cursors drawn from SVG resources. Picture() looks in its
 * cache first; on a miss it renders the artwork, or calls DrawStandIn() where the SVG is missing
 * or invalid, and stores the result. NamedIcon() and NamedCursor() cache nothing here and build
 * theirs at each call. These functions register the resources themselves before reading them, so
 * callers need not do it first.
 */
#include "ui/platform/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library: they are registered by hand.
static void InitOrvexQrc() { Q_INIT_RESOURCE(orvex); }

namespace orvex {

namespace {

QColor StandInColour(const QString& name) {
  static const QHash<QString, QColor> colours = {
      {"LedOff", QColor(60, 60, 60)},    {"LedRo", QColor(230, 30, 30)},
      {"LedAm", QColor(250, 200, 20)},   {"LedVe", QColor(30, 210, 40)},
      {"LedAz", QColor(40, 90, 240)},    {"LedBl", QColor(250, 250, 250)},
      {"LedGris", QColor(70, 70, 70)},   {"LedVerde", QColor(30, 210, 40)},
      {"LedRojo", QColor(230, 30, 30)},  {"INTERON", QColor(30, 160, 40)},
      {"INTEROFF", QColor(90, 90, 90)},  {"INTERCON", QColor(30, 160, 40)},
      {"INTERCOFF", QColor(90, 90, 90)}, {"BaseDigitos", QColor(20, 20, 20)},
  };
  // A name outside the table gets light grey.
  return colours.value(name, QColor(200, 200, 200));
}

// Drawn when a name has no artwork: a plain picture of the right size that
// still tells the states apart (LED colours, switch positions, glyphs).
void DrawStandIn(QPainter& p, const QString& name, QSize size) {
  const QRect r(QPoint(0, 0), size);
  if (name.startsWith(QLatin1String("DIGITOS"))) {
    p.fillRect(r, QColor(20, 20, 20));
    p.setPen(name.endsWith(QLatin1String("Rojo")) ? QColor(240, 40, 40) : QColor(40, 230, 60));
    QFont f;
    f.setPixelSize(9);
    p.setFont(f);
    const QString glyphs = QStringLiteral(" 0123456789.-");
    // Each glyph has a cell of 6 by 9 pixels in string order: the blank at x = 0, "7" at 8 × 6 =
    // 48, "-" at 72, so the strip takes 78 pixels.
    for (int i = 0; i < glyphs.size(); ++i)
      p.drawText(QRect(6 * i, 0, 6, 9), Qt::AlignCenter, glyphs.mid(i, 1));
    return;
  }
  const QColor c = StandInColour(name);
  // A LED at most 5 pixels high skips the disc and becomes a bordered rectangle in its colour
  // below.
  if (name.startsWith(QLatin1String("Led")) && size.height() > 5) {
    p.fillRect(r, QColor(40, 40, 40));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    return;
  }
  p.fillRect(r, c);
  p.setPen(Qt::black);
  // The outline reaches one pixel beyond the rectangle given; without the -1 its right and bottom
  // edges would be cut off.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (size.width() >= 40 && size.height() >= 20) {
    QFont f;
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, name);
  }
}

qreal PixelRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

}  // namespace

void InitResources() {
  // The static initialiser runs on the first call only; the comma gives the void call a value to
  // store.
  static const bool done = (InitOrvexQrc(), true);
  (void)done;
}

QPixmap Picture(const QString& name, QSize size) {
  static QHash<QString, QPixmap> cache;
  const QString key = name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                      QString::number(size.height());
  auto it = cache.find(key);
  if (it != cache.end()) return *it;

  InitResources();
  const qreal ratio = PixelRatio();
  // Device pixels: 20 × 10 at ratio 2 makes 40 × 20, while painting stays in logical units.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined until filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  QSvgRenderer svg(QStringLiteral(":/art/%1.svg").arg(name));
  if (svg.isValid())
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  else
    DrawStandIn(p, name, size);
  p.end();
  return *cache.insert(key, pixmap);
}

QIcon NamedIcon(const QString& name) {
  InitResources();
  const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

QCursor NamedCursor(const QString& name, QPoint hotSpot, Qt::CursorShape fallback) {
  InitResources();
  QSvgRenderer svg(QStringLiteral(":/cursors/%1.svg").arg(name));
  if (!svg.isValid()) return QCursor(fallback);
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  svg.render(&p, QRectF(0, 0, 32, 32));
  p.end();
  return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

}  // namespace orvex
