/*
 * Stands in for the user in window tests: each box or dialog is recorded first and then answered
 * from the front of its own queue, where an entry serves once. With an empty queue a message box
 * gets its default answer, a plain dialog is accepted, and the file, font, find and printer
 * requests are cancelled.
 */
#include "support/ui/scripted_services.h"

#include <QDialog>
#include <QPrinter>

#include "platform/host.h"

namespace orvex {

int ScriptedServices::messageBox(QWidget* owner, const QString& text, const QString& caption,
                                 unsigned style) {
  (void)owner;
  boxes.push_back({text, caption, style});
  // Runs before the answers are looked at, so the callback can still queue the answer to this very
  // box.
  if (whileShown) whileShown();
  if (answers.empty()) return mb::DefaultAnswer(style);
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

bool ScriptedServices::nextPath(QString& path) {
  if (paths.empty()) return false;
  const QString next = paths.front();
  paths.pop_front();
  // A cancel uses up its queue entry and leaves the caller's path as it was.
  if (next.isEmpty()) return false;
  path = next;
  return true;
}

bool ScriptedServices::openFile(QWidget* owner, const QString& caption, const QStringList& filters,
                                QString& path) {
  (void)owner;
  // Recorded before nextPath can overwrite path, so the entry keeps what the caller passed in.
  fileRequests.push_back({caption, filters, false, path});
  return nextPath(path);
}

bool ScriptedServices::saveFile(QWidget* owner, const QString& caption, const QStringList& filters,
                                QString& path) {
  (void)owner;
  fileRequests.push_back({caption, filters, true, path});
  return nextPath(path);
}

bool ScriptedServices::chooseFont(QWidget* owner, QFont& font) {
  (void)owner;
  ++fontRequests;
  if (fonts.empty()) return false;
  const QFont next = fonts.front();
  fonts.pop_front();
  if (next.family().isEmpty()) return false;
  font = next;
  return true;
}

int ScriptedServices::execDialog(QDialog& dialog) {
  dialogs.push_back(dialog.windowTitle());
  if (dialogScripts.empty()) return QDialog::Accepted;
  // Taken off the queue before it runs, so a script that opens a further dialog gets the next
  // entry.
  const std::function<int(QDialog&)> script = std::move(dialogScripts.front());
  dialogScripts.pop_front();
  return script(dialog);
}

bool ScriptedServices::findText(QWidget* owner, bool replace, FindRequest& request) {
  (void)owner;
  findDialogs.push_back(replace ? QStringLiteral("Replace") : QStringLiteral("Search"));
  if (finds.empty()) return false;
  request = finds.front();
  finds.pop_front();
  return true;
}

bool ScriptedServices::choosePrinter(QWidget* owner, QPrinter& printer) {
  (void)owner;
  ++printRequests;
  if (printFiles.empty()) return false;
  const QString file = printFiles.front();
  printFiles.pop_front();
  if (file.isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  return true;
}

}  // namespace orvex
