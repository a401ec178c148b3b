// "Forzado de Variables": the operand of a status cell, its current value and
// an edit field for the new one, read in the format the radios choose. OK keeps
// the dialog open, without a word, until the text is valid for the operand;
// then the variant's write happens once the dialog has closed.
#pragma once

#include <QDialog>
#include <optional>

#include "status/status_operand.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvex {

class ControllerStatus;
class Services;
class Simulation;

class ForceDialog : public QDialog {
  Q_OBJECT
 public:
  ForceDialog(const OperandRef& ref, DisplayFormat format, const QString& currentText,
              QWidget* parent = nullptr);

  // The value OK accepted; nullopt after Cancel or while the text is invalid.
  const std::optional<ForceValue>& accepted() const { return accepted_; }
  DisplayFormat format() const { return format_; }

  QLabel* operandLabel() const { return operand_; }
  QLabel* currentLabel() const { return current_; }
  QLineEdit* edit() const { return edit_; }
  QRadioButton* radio(DisplayFormat format) const;

  void accept() override;

 private:
  OperandRef ref_;
  DisplayFormat format_;
  std::optional<ForceValue> accepted_;
  QLabel* operand_;
  QLabel* current_;
  QLineEdit* edit_;
  QRadioButton* radios_[3];
};

// The simulation's variant: the current value read from the simulated memory,
// the new one written into it.
void ForceSimulationOperand(Simulation& simulation, Services& services, const OperandRef& ref,
                            DisplayFormat format, QWidget* parent);

// The controller's variant: the current value is the one last read from the
// controller (the simulated memory has nothing to say about it); the new one is
// sent with the link's force under the operand's request name.
void ForceControllerOperand(ControllerStatus& link, int port, Services& services,
                            const OperandRef& ref, DisplayFormat format, double lastRead,
                            QWidget* parent);

}  // namespace orvex
