// The services the window tests and the window benchmarks answer with: every
// box and dialog is recorded and answered from queues, no window is shown.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "ui/platform/services.h"

namespace orvex {

// Records every box and dialog; answers from the queues, or as a user who
// presses Enter would (the first button, cancel for the file dialogs).
class ScriptedServices : public Services {
 public:
  struct Box {
    QString text;  // as given, CR LF kept
    QString caption;
    unsigned style = 0;
  };
  struct FileRequest {
    QString caption;
    QStringList filters;
    bool save = false;
    QString start;  // the path the dialog was given: a file to select or a folder
  };

  int messageBox(QWidget* owner, const QString& text, const QString& caption,
                 unsigned style) override;
  void beep() override { ++beeps; }
  void setWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
  bool openFile(QWidget* owner, const QString& caption, const QStringList& filters,
                QString& path) override;
  bool saveFile(QWidget* owner, const QString& caption, const QStringList& filters,
                QString& path) override;
  bool chooseFont(QWidget* owner, QFont& font) override;
  // Records the dialog's window title; a queued script may fill the dialog in
  // and answers the result, else the dialog is accepted as it stands.
  int execDialog(QDialog& dialog) override;
  // The next queued request; an empty queue cancels.
  bool findText(QWidget* owner, bool replace, FindRequest& request) override;
  // The next queued file: the printout goes there as PDF; an empty queue or an
  // empty name cancels.
  bool choosePrinter(QWidget* owner, QPrinter& printer) override;

  // Answers and paths used first in first out; an empty path string in paths
  // stands for a cancelled dialog.
  std::deque<int> answers;
  // Runs while a box is shown, before it is answered: a test can let time pass
  // there as a user reading the box would.
  std::function<void()> whileShown;
  std::deque<QString> paths;
  std::deque<QFont> fonts;  // an empty family stands for a cancelled dialog
  std::deque<std::function<int(QDialog&)>> dialogScripts;
  std::deque<FindRequest> finds;
  std::deque<QString> printFiles;

  std::vector<Box> boxes;
  std::vector<FileRequest> fileRequests;
  int beeps = 0;
  int waitDepth = 0;
  QStringList dialogs;  // window titles of the dialogs run, in order
  int fontRequests = 0;
  QStringList findDialogs;  // "Search" or "Replace", in order
  int printRequests = 0;

 private:
  bool nextPath(QString& path);
};

}  // namespace orvex
