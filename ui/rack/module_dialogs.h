// The two module configuration dialogs, "MODULO DIGITAL" and "ENTRADA / SALIDA
// ANALÓGICA". Each shows the module of the dialog slot and answers a result kind
// and param in the exchange values; the caller stores them. Choosing "Analógico"
// in the digital dialog or "Digital" in the analog one closes it with OK and a
// negative result kind that asks for the other dialog.
//
// Controls carry their numbers as object names ("101", "114", ...).
#pragma once

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace orvex {

class Services;
class Simulation;

// The values the dialogs share for the whole run of the program.
struct ModuleExchange {
  int slot = 0;   // the slot shown and edited
  int kind = 0;   // ModuleKind chosen; kSwitchToDigital, kSwitchToAnalog
  int param = 0;  // param chosen
  static constexpr int kSwitchToDigital = -1;
  static constexpr int kSwitchToAnalog = -2;
};

// Shared by both dialogs: the slot selector with its number, and the radio
// groups that can be left with nothing checked.
class ModuleDialogBase : public QDialog {
  Q_OBJECT
 public:
  QRadioButton* radio(int id) const;
  QScrollBar* selector() const { return selector_; }
  QLabel* slotText() const { return slotText_; }

 protected:
  ModuleDialogBase(Simulation& simulation, Services& services, ModuleExchange& exchange,
                   QWidget* parent);
  QRadioButton* addRadio(QButtonGroup* group, int id, const char* text, QWidget* frame,
                         QRect place);
  void createSelector(QWidget* frame, int maximum);
  void createButtons(QPoint at);
  void showSlotNumber();
  int slotKind(int slot) const;
  int slotParam(int slot) const;
  // Checks the button of id in group (none for 0), unchecking the others.
  static void CheckOnly(QButtonGroup* group, int id);

  Simulation& simulation_;
  Services& services_;
  ModuleExchange& exchange_;
  QScrollBar* selector_ = nullptr;
  QLabel* slotText_ = nullptr;
};

class DigitalModuleDialog : public ModuleDialogBase {
  Q_OBJECT
 public:
  DigitalModuleDialog(Simulation& simulation, Services& services, ModuleExchange& exchange,
                      QWidget* parent = nullptr);

 private:
  void showEntry();
  void slotChanged(int slot);
  void ok();

  QButtonGroup* mode_;
  QButtonGroup* type_;
  QButtonGroup* colour_;
};

class AnalogModuleDialog : public ModuleDialogBase {
  Q_OBJECT
 public:
  AnalogModuleDialog(Simulation& simulation, Services& services, ModuleExchange& exchange,
                     QWidget* parent = nullptr);

 private:
  void showEntry();
  void slotChanged(int slot);
  void ok();

  QButtonGroup* kind_;
  QButtonGroup* count_;
};

}  // namespace orvex
