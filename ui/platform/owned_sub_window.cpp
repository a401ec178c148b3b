/*
 * Lets the base class decide on a close, then reports the first accepted one unless
 * closeFromProgram() came before.
 */
#include "ui/platform/owned_sub_window.h"

#include <QCloseEvent>

namespace orvex {

void OwnedSubWindow::closeFromProgram() {
  closingFromProgram_ = true;
  close();
}

void OwnedSubWindow::closeEvent(QCloseEvent* event) {
  QMdiSubWindow::closeEvent(event);
  if (!event->isAccepted() || closed_) return;
  closed_ = true;
  if (!closingFromProgram_) Q_EMIT closedByUser();
}

}  // namespace orvex
