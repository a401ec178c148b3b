/*
 * Paints small button pictures with QPainter instead of loading bitmaps. SelectionIcon makes a
 * transparent square pixmap, hands its painter to the drawing function for the wanted picture and
 * wraps the result in an icon. The drawing functions use fixed coordinates inside that square and
 * set their own pen, so none depends on another.
 */
#include "ui/blocks/selection_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvex {

namespace {

constexpr int kSize = 24;

// y grows downwards, so the apex at 6 above a base at 17 points up. The other triangle is its
// mirror image in the 24-pixel square: 24 - 17 = 7 and 24 - 6 = 18.
void DrawTriangle(QPainter& p, bool up) {
  QPolygonF t;
  if (up)
    t << QPointF(4, 17) << QPointF(20, 17) << QPointF(12, 6);
  else
    t << QPointF(4, 7) << QPointF(20, 7) << QPointF(12, 18);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(60, 60, 60));
  p.drawPolygon(t);
}

void DrawBag(QPainter& p) {
  p.setPen(QPen(QColor(120, 90, 0), 1.2));
  p.setBrush(QColor(240, 200, 30));
  QPainterPath bag;
  // Both curves mirror each other about x = 12 and meet at the bottom point (12, 21); closing the
  // path draws the top edge.
  bag.moveTo(7, 8);
  bag.cubicTo(2, 14, 3, 21, 12, 21);
  bag.cubicTo(21, 21, 22, 14, 17, 8);
  bag.closeSubpath();
  p.drawPath(bag);
  p.drawLine(QPointF(8, 5), QPointF(16, 5));
  p.drawLine(QPointF(9, 8), QPointF(8, 5));
  p.drawLine(QPointF(15, 8), QPointF(16, 5));
}

void DrawCheck(QPainter& p) {
  p.setPen(QPen(QColor(0, 150, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF() << QPointF(4, 13) << QPointF(10, 19) << QPointF(20, 5));
}

void DrawCross(QPainter& p) {
  p.setPen(QPen(QColor(200, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 5), QPointF(19, 19));
  p.drawLine(QPointF(19, 5), QPointF(5, 19));
}

void DrawFolder(QPainter& p) {
  p.setPen(QPen(QColor(120, 90, 0), 1.2));
  p.setBrush(QColor(240, 200, 30));
  p.drawRect(QRectF(3, 8, 18, 12));
  p.drawRect(QRectF(3, 5, 7, 3));
}

}  // namespace

QIcon SelectionIcon(SelectionArt art) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // There is no default case: an enumerator added without a case here gives an empty, transparent
  // icon.
  switch (art) {
    case SelectionArt::PageUp:
      DrawTriangle(p, true);
      break;
    case SelectionArt::PageDown:
      DrawTriangle(p, false);
      break;
    case SelectionArt::Bag:
      DrawBag(p);
      break;
    case SelectionArt::Check:
      DrawCheck(p);
      break;
    case SelectionArt::Cross:
      DrawCross(p);
      break;
    case SelectionArt::Folder:
      DrawFolder(p);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace orvex
