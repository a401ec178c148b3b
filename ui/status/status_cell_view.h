// The cells of the status windows: three operand fields with their selectors,
// the seven-segment display and the Bin/Dec/Hex radios, on the background
// "FondoStatus". StatusCell holds what both windows share; PcStatusCell reads
// the simulated memory, AgStatusCell shows what the controller link read.
//
// A cell is the client area (163 × 88) of a bordered cell of 165 × 90; all
// positions below are client coordinates.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "status/status_cell.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace orvex {

class Services;
class Simulation;

class StatusCell : public QWidget {
  Q_OBJECT
 public:
  StatusCell(CellSide side, int index, const CellSetting& setting, Services& services,
             QWidget* parent = nullptr);

  int index() const { return index_; }
  // The operand and the checked radio, as the settings keep them.
  CellSetting setting() const;
  const OperandRef& ref() const { return selectors_.ref(); }
  DisplayFormat format() const { return format_; }
  // The operand fields and the radios take the status font.
  void applyFont(const QFont& font);

  // The display's pixels (163 × 35), as drawn at (0, 30).
  QPixmap displayPixmap() const { return QPixmap::fromImage(display_); }
  QLineEdit* field(int which) const { return fields_[static_cast<size_t>(which)]; }
  QScrollBar* selector(int which) const { return bars_[static_cast<size_t>(which)]; }
  QRadioButton* radio(DisplayFormat format) const;

  // The display area, where double-clicks and right clicks count.
  static bool InDisplay(QPoint at);

 protected:
  // A selector was moved by the user (which: 0 kind, 1 number, 2 third).
  virtual void selectorMoved(int which) = 0;
  virtual void formatChosen() = 0;

  // The selectors' positions, ranges and texts from the model.
  void showSelectors();
  void drawDisplay(const DisplayDraw& draw);
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  Services& services_;
  CellSelectors selectors_;
  CellDisplay shown_;
  DisplayFormat format_;

 private:
  void moved(int which, int position);

  int index_;
  // The display keeps what was drawn on it: glyphs are drawn over the older
  // ones and the ground only when asked. An image, drawn into by copying the
  // strip's rows, since a painter opened on every change of 50 cells at every
  // tick cost more than all the rest of the window's work.
  QImage display_;
  QPixmap background_;
  std::array<QLineEdit*, 3> fields_{};
  std::array<QScrollBar*, 3> bars_{};
  std::array<QRadioButton*, 3> radios_{};
  QButtonGroup* group_ = nullptr;
};

class PcStatusCell : public StatusCell {
  Q_OBJECT
 public:
  PcStatusCell(Simulation& simulation, int index, const CellSetting& setting, Services& services,
               QWidget* parent = nullptr);
  // Reads the operand and draws it when it changed or a redraw was asked.
  void refresh();
  // Draws again whatever it reads, background first.
  void redrawAll();
  bool valid() const { return valid_; }

 Q_SIGNALS:
  void forceRequested(PcStatusCell* cell);

 protected:
  void selectorMoved(int which) override;
  void formatChosen() override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  Simulation& simulation_;
  bool valid_ = true;
};

class AgStatusCell : public StatusCell {
  Q_OBJECT
 public:
  AgStatusCell(int index, const CellSetting& setting, Services& services,
               QWidget* parent = nullptr);
  // The operand in the link's notation.
  std::string requestText() const { return RequestText(selectors_.ref()); }
  // Draws the value the controller answered.
  void draw(double value);
  double value() const { return value_; }
  // The cursor over the display follows acquisition.
  void setAcquiring(bool on);

 Q_SIGNALS:
  // Left click anywhere: acquisition on or off.
  void toggleRequested();
  // Right click on the display.
  void forceRequested(AgStatusCell* cell);
  // The operand changed: the list must be sent again.
  void operandChanged();

 protected:
  void selectorMoved(int which) override;
  void formatChosen() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void updateCursor(QPoint at);

  double value_ = 0;
  bool acquiring_ = false;
};

}  // namespace orvex
