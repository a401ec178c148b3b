#include "ui/grading/grade_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>

#include "platform/host.h"
#include "simulation/simulation.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/file_editor.h"
#include "ui/grading/grade_page.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"

namespace orvex {
namespace {

const QString kCaption = QStringLiteral("Lumet");

// What orvex-grade said on standard error, without its name in front of each
// line: its refusals are already sentences for the user.
QString GraderReason(const QByteArray& err) {
  QStringList lines;
  for (const QString& line : QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    QString text = line.trimmed();
    if (text.startsWith(QStringLiteral("orvex-grade: "))) text = text.mid(13);
    if (!text.isEmpty()) lines << text;
  }
  return lines.join(QStringLiteral("\r\n"));
}

// Copies the program's files (PROGRAM.*, any case) from folder into target;
// the reason, in Spanish, when nothing could be copied or a copy failed.
QString CopyProgram(const QString& folder, const QString& program, const QString& target) {
  if (!QDir().mkpath(target)) return QStringLiteral("No se puede crear la carpeta temporal %1").arg(target);
  int copied = 0;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
    if (file.completeBaseName().compare(program, Qt::CaseInsensitive) != 0) continue;
    if (!QFile::copy(file.filePath(), target + QLatin1Char('/') + file.fileName()))
      return QStringLiteral("No se puede leer %1").arg(QDir::toNativeSeparators(file.filePath()));
    ++copied;
  }
  if (copied == 0)
    return QStringLiteral("No se encuentra el programa %1 en %2").arg(program, QDir::toNativeSeparators(folder));
  return {};
}

}  // namespace

GradeCommands::GradeCommands(Simulation& simulation, Services& services, QWidget* owner,
                             EditorCommands* editors, QString grader)
    : simulation_(simulation),
      services_(services),
      owner_(owner),
      editors_(editors),
      grader_(grader.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-grade")
                               : std::move(grader)) {}

GradeCommands::~GradeCommands() {
  if (process_) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(2000);
    services_.setWaitCursor(false);
  }
  delete progress_;
  delete page_;
}

bool GradeCommands::handleCommand(int number) {
  if (number != cmd::kGradeExercise) return false;
  if (running()) {
    // One grading at a time: the one under way comes to the front.
    if (progress_) {
      progress_->raise();
      progress_->activateWindow();
    }
    return true;
  }
  start();
  return true;
}

std::optional<CommandState> GradeCommands::commandState(int number) const {
  if (number != cmd::kGradeExercise) return std::nullopt;
  return CommandState{};
}

void GradeCommands::start() {
  QString exercise = lastExercise_;
  if (!services_.openFile(owner_, QStringLiteral("Corregir ejercicio"),
                          {QStringLiteral("Ejercicios (*.json)")}, exercise))
    return;
  lastExercise_ = exercise;
  const QFileInfo exerciseInfo(exercise);
  if (!exerciseInfo.isFile()) {
    fail(QStringLiteral("No se encuentra el ejercicio %1").arg(QDir::toNativeSeparators(exercise)));
    return;
  }
  // The grader reads the files: changed editors first, so that they hold what
  // the user sees. "No" leaves the editor changed: its text is still unsaved.
  if (editors_) {
    for (FileEditor* editor : editors_->editors()) {
      bool no = false;
      if (!editor->askToSave(&no)) return;
      if (no) editor->setModified(true);
    }
  }
  // The program graded is the one chosen, as switch-on would run it; with
  // none chosen the user is asked for it the same way.
  if (simulation_.ProgramName().empty() && !simulation_.AskForProgram(ProgramAsk::UnlessEditorsOpen))
    return;
  if (simulation_.ProgramName().empty()) return;
  const QString folder =
      QDir(QFile::decodeName(simulation_.Directory().string().c_str())).absolutePath();

  const QFileInfo graderInfo(grader_);
  if (!graderInfo.isFile() || !graderInfo.isExecutable()) {
    fail(QStringLiteral("No se encuentra el programa de corrección orvex-grade en %1")
             .arg(QDir::toNativeSeparators(grader_)));
    return;
  }
  // The reports go to a folder of this user alone (mode 0700), removed when
  // the page that shows them closes.
  auto out = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvex-correccion-XXXXXX"));
  if (!out->isValid()) {
    fail(QStringLiteral("No se puede crear una carpeta temporal para los informes:\r\n%1")
             .arg(out->errorString()));
    return;
  }
  out_ = std::move(out);
  // The grader takes the first program by name when a folder holds several:
  // it is given the chosen program's files alone, in a folder of the same
  // name as the program's (the page names the submission after it), beside
  // the reports' folder (it refuses a submission inside it).
  const QString program = QString::fromStdString(simulation_.ProgramName());
  QString name = QFileInfo(folder).fileName();
  if (name.isEmpty()) name = program;
  const QString submission = out_->filePath(QStringLiteral("entrega/") + name);
  if (const QString failure = CopyProgram(folder, program, submission); !failure.isEmpty()) {
    fail(failure);
    return;
  }

  process_ = new QProcess(this);
  process_->setWorkingDirectory(out_->path());
  process_->setProgram(grader_);
  // Each path is one argument, after "--": a name that starts with "-" is
  // never read as an option.
  process_->setArguments({QStringLiteral("--out"), out_->filePath(QStringLiteral("informes")), QStringLiteral("--"),
                          exerciseInfo.absoluteFilePath(), submission});
  connect(process_, &QProcess::finished, this, &GradeCommands::onFinished);
  connect(process_, &QProcess::errorOccurred, this, &GradeCommands::onError);

  services_.setWaitCursor(true);
  progress_ = new QProgressDialog(
      QStringLiteral("Corrigiendo %1 con %2…")
          .arg(QString::fromStdString(simulation_.ProgramName()), exerciseInfo.fileName()),
      QStringLiteral("Cancelar"), 0, 0, owner_);
  progress_->setObjectName(QStringLiteral("ProgresoCorreccion"));
  progress_->setWindowTitle(QStringLiteral("Corregir ejercicio"));
  progress_->setWindowModality(Qt::NonModal);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setMinimumDuration(0);
  connect(progress_, &QProgressDialog::canceled, this, &GradeCommands::cancel);
  progress_->show();
  process_->start();
}

void GradeCommands::cancel() {
  if (!process_) return;
  // orvex-grade's own children (orvex-run) end with it.
  process_->disconnect(this);
  process_->kill();
  process_->waitForFinished(2000);
  endRun();
  out_.reset();
  Q_EMIT finished();
}

void GradeCommands::onError(QProcess::ProcessError error) {
  // A crash is reported by finished(); a failed start has no finished().
  if (error != QProcess::FailedToStart) return;
  const QString why = process_ ? process_->errorString() : QString();
  fail(QStringLiteral("No se puede ejecutar el programa de corrección %1\r\n%2")
           .arg(QDir::toNativeSeparators(grader_), why));
}

void GradeCommands::onFinished(int exitCode, QProcess::ExitStatus status) {
  const QByteArray err = process_->readAllStandardError();
  if (status == QProcess::CrashExit) {
    fail(QStringLiteral("El programa de corrección orvex-grade terminó de forma anormal."));
    return;
  }
  if (exitCode != 0) {
    const QString reason = GraderReason(err);
    fail(QStringLiteral("No se puede corregir el ejercicio.") +
         (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));
    return;
  }
  showPage();
}

void GradeCommands::showPage() {
  // One submission graded: its page is the one page in alumnos/.
  const QDir pages(out_->filePath(QStringLiteral("informes/alumnos")));
  const QStringList found = pages.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
  if (found.isEmpty()) {
    fail(QStringLiteral("El programa de corrección orvex-grade no escribió la página de la entrega."));
    return;
  }
  endRun();
  if (page_) page_->close();
  page_ = new GradePage(pages.filePath(found.front()), std::move(out_), owner_);
  page_->show();
  page_->raise();
  page_->activateWindow();
  Q_EMIT finished();
}

void GradeCommands::fail(const QString& text) {
  endRun();
  out_.reset();
  services_.messageBox(owner_, text, kCaption, mb::kOk | mb::kIconStop);
  Q_EMIT finished();
}

void GradeCommands::endRun() {
  if (process_) {
    process_->disconnect(this);
    process_->deleteLater();
    process_ = nullptr;
    services_.setWaitCursor(false);
  }
  if (progress_) {
    progress_->disconnect(this);
    progress_->deleteLater();
    progress_ = nullptr;
  }
}

}  // namespace orvex
