// The step-by-step window "Paso a Paso": the block, line and statement that run
// next, both accumulators in an editable field each, the four flags of the logic
// unit as radio pairs, the display format, the step and run buttons and the
// breakpoint indicator of the shown line.
//
// The window only shows what Simulation::RefreshStepView() answers and forwards
// the user's actions to the simulation's step API: the step protocol itself is
// the core's.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>

#include "simulation/simulation.h"
#include "simulation/step_fields.h"
#include "ui/platform/owned_sub_window.h"

class QButtonGroup;
class QLabel;
class QPushButton;

namespace orvex {

class Services;

// An accumulator field: a typed letter, digit or Enter enters only when the text
// it gives is a number of the current format; otherwise it is refused with a
// beep. Other keys (Backspace, the arrows, signs) work as usual.
class AccuField : public QLineEdit {
  Q_OBJECT
 public:
  AccuField(std::function<StepFormat()> format, std::function<void()> beep,
            QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<StepFormat()> format_;
  std::function<void()> beep_;
};

// The window's client area at its fixed layout.
class StepPanel : public QWidget {
  Q_OBJECT
 public:
  StepPanel(Simulation& simulation, Services& services, QWidget* parent = nullptr);

  // After a step: every field from the simulation's current state.
  void refresh();

  // The indicator's rectangle, where a click toggles the shown line's breakpoint.
  static constexpr QRect kIndicatorHit{96, 251, 69, 34};

  StepFormat format() const { return format_; }
  bool breakpointShown() const { return breakShown_; }
  AccuField* accu1Field() const { return accu1_; }
  AccuField* accu2Field() const { return accu2_; }
  QPushButton* stepButton() const { return step_; }
  QPushButton* runButton() const { return run_; }
  QLabel* blockField() const { return block_; }
  QLabel* lineField() const { return line_; }
  QLabel* statementField() const { return statement_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createFlagButtons();
  void createFormatButtons();
  void showAccumulators();
  void setFlag(int id);
  void changeFormat(int id);
  void toggleBreakpoint();

  Simulation& simulation_;
  Services& services_;
  StepFormat format_ = StepFormat::Decimal;
  bool breakShown_ = false;
  QLabel* block_;
  QLabel* line_;
  QLabel* statement_;
  AccuField* accu2_;
  AccuField* accu1_;
  std::array<QButtonGroup*, 4> flags_{};
  QButtonGroup* formats_ = nullptr;
  QPushButton* step_;
  QPushButton* run_;
};

// Closed by the user (closedByUser): step mode ends; closed from the program
// (closeFromProgram): step mode is already over.
class StepWindow : public OwnedSubWindow {
  Q_OBJECT
 public:
  static constexpr QSize kSize{270, 325};

  StepWindow(Simulation& simulation, Services& services, QWidget* parent = nullptr);

  void refresh() { panel_->refresh(); }
  StepPanel* panel() const { return panel_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  StepPanel* panel_;
};

}  // namespace orvex
