// A child window of the main window that the program also closes on its own
// (the step window when step mode ends, the rack window when the simulation
// goes off): closeFromProgram() closes it without a signal, and a close by the
// user emits closedByUser() once, so that the program can follow it.
#pragma once

#include <QMdiSubWindow>

namespace orvex {

class OwnedSubWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  using QMdiSubWindow::QMdiSubWindow;

  // Closes without telling anyone: the program already knows.
  void closeFromProgram();

 Q_SIGNALS:
  // The user closed the window.
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // True once a close was accepted, whoever closed it.
  bool isClosed() const { return closed_; }

 private:
  bool closingFromProgram_ = false;
  bool closed_ = false;
};

}  // namespace orvex
