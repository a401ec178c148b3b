// The window "Diagrama de tiempos": the operands the recorder follows, chosen
// with the three selectors of a status cell (kind, number, bit or data block),
// their lanes scrolling with every engine tick, a pause, zoom in time, a cursor
// that reads every lane at one tick, and the export to VCD, SVG and PNG.
//
// TraceCommands is the frame-level target of its menu command: it owns the
// recorder, which the simulation feeds after every tick while the window is
// open, and keeps the chosen operands and the window's place in LUMET.INI
// (section "DiagramaTiempos").
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

#include "ui/platform/command_target.h"
#include "status/status_operand.h"
#include "trace/trace.h"

class QComboBox;
class QMdiArea;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace orvex {

class ProfileFile;
class Services;
class Simulation;
class TraceDiagram;

inline constexpr const char* kTraceSection = "DiagramaTiempos";

// The section's operands: "Operandos" counts the keys "Operando1"...; an entry
// that is not an operand is skipped, and at most kTraceMaxLanes are taken.
std::vector<OperandRef> ReadTraceOperands(const ProfileFile& profile);
void WriteTraceOperands(const std::vector<OperandRef>& operands, ProfileFile& profile);

class TraceWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  TraceWindow(TraceRecorder& recorder, Services& services, QWidget* parent = nullptr);

  TraceDiagram* diagram() const { return diagram_; }
  // The selectors' operand, clamped as a status cell clamps it.
  OperandRef chosenOperand() const;
  void chooseOperand(const OperandRef& ref);
  // Adds the chosen operand as a lane (a beep at the lane limit); removes the
  // selected lane.
  void addChosen();
  void removeSelected();
  void setPaused(bool paused);
  void zoom(int steps);  // positive: in, each step doubling the pixels per tick
  // Asks for a file and writes the diagram: VCD the whole history, SVG and PNG
  // the range shown, by the name's extension.
  void exportDiagram();
  // The recorder has a new sample.
  void sampled();
  QLabel* cursorLabel() const { return cursorLabel_; }

 Q_SIGNALS:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void kindChanged();
  void updateScrollBar();
  void updateControls();
  bool writeExport(const QString& path);

  TraceRecorder& recorder_;
  Services& services_;
  TraceDiagram* diagram_;
  QComboBox* kind_;
  QSpinBox* number_;
  QSpinBox* third_;
  QPushButton* add_;
  QPushButton* remove_;
  QToolButton* pause_;
  QScrollBar* time_;
  QLabel* cursorLabel_;
  uint32_t scrollTick_ = 0;  // the newest tick when the scroll bar was last set
  int bitThird_ = 0, blockThird_ = 2;  // the third field of bits and of DW, kept apart
};

class TraceCommands : public CommandTarget {
 public:
  // The window opens in mdi; its operands and place are kept in profile, the
  // settings the main window writes at shutdown.
  TraceCommands(Simulation& simulation, QMdiArea& mdi, Services& services, ProfileFile& profile);
  ~TraceCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  TraceWindow* window() const { return window_; }
  const TraceRecorder& recorder() const { return recorder_; }

 private:
  void open();
  void closing();

  Simulation& simulation_;
  QMdiArea& mdi_;
  Services& services_;
  ProfileFile& profile_;
  TraceRecorder recorder_;
  QPointer<TraceWindow> window_;
  int tickObserver_ = 0;
  int tickDemand_ = 0;
  bool recording_ = false;  // the window is open and the recorder samples
};

}  // namespace orvex
