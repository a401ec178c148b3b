// The drawing of a process scene: every element in a cell of its own, drawn as
// vectors in a fixed logical size that is scaled to the widget, so that it stays
// crisp at any window size. The moving parts (a belt's boxes, a lift's cabin, a
// tank's level, a door or barrier, cars) are drawn where the model has them at
// the last step; the window repaints after every tick, so they move at the tick
// rate. An element in an accident flashes red.
//
// The operator works the scene with the mouse: a push button is pressed while
// the left button is held, the other operator elements (selectors, the emergency
// stop, a door's obstacle, a new box on a belt, a car arriving) take a click.
// Hovering an element shows its operands and its state; the context menu sets a
// teacher's fault. The view never writes the controller's memory: every action
// is a call of the scene model, which the next step carries into the inputs.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

#include "scene/scene.h"

class QMenu;

namespace orvex {

// The logical size of one element's cell; the view scales the whole grid.
inline constexpr double kSceneCellWidth = 150;
inline constexpr double kSceneCellHeight = 130;

// The operands an element is bound to, as the program writes them
// ("A 1.0, A 1.1 → E 0.3"); empty for one bound to none.
QString SceneOperandsText(const SceneElement& element);
// The element's state in Spanish words ("pulsado", "nivel 73,5 %").
QString SceneStateText(const Scene& scene, int element);
// The Spanish name of a fault, as the context menu shows it.
QString SceneFaultName(Fault fault);

class SceneView : public QWidget {
  Q_OBJECT
 public:
  explicit SceneView(Scene& scene, QWidget* parent = nullptr);

  // The grid: columns and rows of cells.
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // An element's cell in widget coordinates; the element under a point, -1 none.
  QRectF cellRect(int element) const;
  int elementAt(QPointF point) const;
  // What hovering an element shows: its name or label, operands and state.
  QString hoverText(int element) const;
  // The context menu's fault items for an element (the test answers it).
  QMenu* faultMenu(int element, QWidget* parent);
  // The scene drawn at a size, as the window shows it.
  QImage picture(QSize size) const;
  // A step has been taken: the cells whose drawing changed are drawn anew.
  void stepped();

 Q_SIGNALS:
  // The context menu outside the elements: "Exportar imagen…".
  void exportRequested();

 public:
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Scale and offset from logical to widget coordinates for a size.
  void transformFor(QSizeF size, double& scale, QPointF& offset) const;
  void draw(class QPainter& painter, QSizeF size, const QRectF& dirty) const;
  // What an element's drawing depends on; a cell is repainted when it changes.
  std::vector<double> drawn(int element) const;
  void drawElement(class QPainter& painter, int element, const QRectF& cell) const;

  Scene& scene_;
  int columns_ = 1, rows_ = 1;
  int held_ = -1;  // the push button the left mouse button holds down
  std::vector<std::vector<double>> drawn_;  // per element, as last drawn
};

}  // namespace orvex
