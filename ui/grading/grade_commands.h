// Archivo → "Corregir ejercicio…": a student grades their own program before
// handing it in. The command asks for the exercise file, takes the program's
// files (asking for the program when none is chosen) and runs orvex-grade on
// a private copy of them as a child process, so the window keeps answering while the checks run;
// a progress box with "Cancelar" stops it. The reports go to a private
// temporary folder, never into the student's folder, and the student's page
// is shown in a window of its own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QString>
#include <memory>
#include <optional>

#include "ui/grading/grade_page.h"
#include "ui/platform/command_target.h"

class QTemporaryDir;
class QWidget;

namespace orvex {

class EditorCommands;
class Services;
class Simulation;

class GradeCommands : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  // editors: the open program editors, whose changes are offered for saving
  // first (null: none). grader: the orvex-grade program to run; empty: the one
  // beside this program.
  GradeCommands(Simulation& simulation, Services& services, QWidget* owner, EditorCommands* editors,
                QString grader = {});
  ~GradeCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  bool running() const { return process_ != nullptr; }
  // Stops a grading under way; nothing is shown.
  void cancel();
  // The progress box while a grading runs, the last page shown (null when none).
  QProgressDialog* progress() const { return progress_; }
  GradePage* page() const { return page_; }

 Q_SIGNALS:
  // A grading has ended: its page shown, its failure reported or cancelled.
  void finished();

 private:
  void start();
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void onError(QProcess::ProcessError error);
  void showPage();
  void fail(const QString& text);
  void endRun();

  Simulation& simulation_;
  Services& services_;
  QWidget* owner_;
  EditorCommands* editors_;
  QString grader_;
  QString lastExercise_;  // where the next exercise dialog starts
  QProcess* process_ = nullptr;
  QPointer<QProgressDialog> progress_;
  std::unique_ptr<QTemporaryDir> out_;  // the running grading's reports
  QPointer<GradePage> page_;
};

}  // namespace orvex
