// Archivo → "Corregir ejercicio…": the shipped motor exercise graded on the
// chosen program's folder by orvex-grade in the background, the student's page
// shown, failures in a box, a grading cancelled.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>

#include "gui_test_class.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/file_editor.h"
#include "ui/blocks/selection_dialog.h"
#include "ui/gui_fixture.h"
#include "ui/grading/grade_commands.h"
#include "ui/grading/grade_page.h"

namespace orvex::test {

namespace {

// Runs the grading command from its menu action to the finished page, and also on a GradeCommands
// object built by the test so that the grader program can be replaced by a shell script. The
// services are scripted: paths and answers are queued before a command is triggered, and the boxes
// and file requests it made are read afterwards. Grading goes on after the command returns, so the
// tests poll for the page or for the finished signal before they check results. Pages are found
// among the application's top-level widgets, which outlast a single test, so they are deleted
// between tests.
const QString kExercise = QStringLiteral(ORVEX_SOURCE_DIR "/examples/ejercicios/motor/ejercicio.json");

// A copy of one of the motor exercise's submissions, as the student's folder.
QString CopySubmission(const QTemporaryDir& dir, const QString& name) {
  // The folder takes the submission's name because the page is later expected to say "Entrega: "
  // followed by that name, while the program inside is called MOTOR in both submissions.
  const QString folder = dir.filePath(name);
  QDir().mkpath(folder);
  QFile::copy(QStringLiteral(ORVEX_SOURCE_DIR "/examples/ejercicios/motor/entregas/") + name +
                  QStringLiteral("/MOTOR.O01"),
              folder + QStringLiteral("/MOTOR.O01"));
  return folder + QStringLiteral("/MOTOR.O01");
}

// A stand-in for orvex-grade: a shell script.
QString Script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write("#!/bin/sh\n" + body + "\n");
  // Closing flushes the text and gives up the write handle; Linux refuses to execute a file that
  // is still open for writing.
  file.close();
  // Without the owner's execute permission the script could not be started as a program.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// Nothing hands the page to the tests, so it is searched for among the top-level windows. A hidden
// page does not count, and null means none is showing, which lets the call serve as a polling
// condition.
GradePage* ShownPage() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* page = qobject_cast<GradePage*>(widget); page && page->isVisible()) return page;
  return nullptr;
}

}  // namespace

// Each test slot builds its own Gui with its own temporary folder, so files and scripted answers
// do not carry over from one test to the next.
class GradeCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this after each test function and each data row, failed ones included. A page
  // left open would make ShownPage() succeed at once in the next test, before its own grading had
  // ended.
  void cleanup() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<GradePage*>(widget)) delete widget;
  }

  void gradesTheProgramsFolderAndShowsThePage_data() {
    QTest::addColumn<QString>("submission");
    QTest::addColumn<QString>("mark");
    // Tells whether the page must hold a drawing: the faultless submission has none, the one
    // marked 7 has at least one.
    QTest::addColumn<bool>("diagram");
    QTest::newRow("correcta") << QStringLiteral("correcta") << QStringLiteral("Nota: 10 / 10") << false;
    QTest::newRow("incorrecta") << QStringLiteral("incorrecta") << QStringLiteral("Nota: 7 / 10") << true;
  }
  void gradesTheProgramsFolderAndShowsThePage() {
    QFETCH(QString, submission);
    QFETCH(QString, mark);
    QFETCH(bool, diagram);
    Gui gui;
    gui.start();
    const QString program = CopySubmission(gui.dir, submission);
    // Another program in the same folder, first by name, that does not run:
    // the chosen one is graded.
    QVERIFY(QFile::copy(QStringLiteral(ORVEX_SOURCE_DIR "/examples/ejercicios/motor/entregas/rota/MOTOR.O01"),
                        QFileInfo(program).path() + QStringLiteral("/ANTES.O01")));
    gui.services.paths = {kExercise, program};
    gui.action(cmd::kGradeExercise)->trigger();

    // The exercise is asked for first, then the program, as switch-on asks.
    QCOMPARE(gui.services.fileRequests.size(), size_t{2});
    QCOMPARE(gui.services.fileRequests[0].filters, QStringList{QStringLiteral("Ejercicios (*.json)")});
    // The command has returned while the grading runs: the window answers.
    QVERIFY(!ShownPage());
    // The wait count is one while the grader runs and must be back at zero when the page is up; a
    // count left at one would mean a wait that was begun and not ended.
    QCOMPARE(gui.services.waitDepth, 1);
    QTRY_VERIFY_WITH_TIMEOUT(ShownPage(), 60000);
    QCOMPARE(gui.services.waitDepth, 0);
    // The text of the first box explains a failure. The inner test for an empty list guards the
    // index, since the message may be evaluated even when the check passes.
    QVERIFY2(gui.services.boxes.empty(), qPrintable(gui.services.boxes.empty() ? QString()
                                                                                : gui.services.boxes[0].text));

    GradePage* page = ShownPage();
    const QString text = page->browser()->toPlainText();
    QVERIFY2(text.contains(mark), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Entrega: ") + submission));
    QVERIFY(page->windowTitle().contains(QStringLiteral("Motor con marcha")));
    // A failed check's timing diagram is drawn from its SVG file.
    const QString html = page->browser()->toHtml();
    QCOMPARE(html.contains(QStringLiteral(".svg")), diagram);
    if (diagram) {
      // Cuts the image's address out of the HTML: back from ".svg" to the opening quote, then
      // forward to the end of the extension. With the quote at 10 and a/b.svg after it, from is
      // 11, at is 14, and mid(11, 7) gives a/b.svg.
      const qsizetype at = html.indexOf(QStringLiteral(".svg"));
      const qsizetype from = html.lastIndexOf(QLatin1Char('"'), at) + 1;
      const QUrl image(html.mid(from, at + 4 - from));
      // The HTML would name the file even if it could not be drawn, so the document is asked for
      // the image itself, which must be a decoded picture and not null.
      const QVariant drawn = page->browser()->document()->resource(QTextDocument::ImageResource, image);
      QVERIFY(drawn.canConvert<QImage>());
      QVERIFY(!drawn.value<QImage>().isNull());
    }
    // Nothing was written into the student's folder.
    QCOMPARE(QDir(QFileInfo(program).path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("ANTES.O01"), QStringLiteral("MOTOR.O01")}));
  }

  // The grader reads the files: a changed editor is offered for saving first,
  // and what the user sees is what is graded.
  void changedEditorsAreSavedFirst() {
    Gui gui;
    gui.start();
    // Starts from the submission that earns 7 on disk and puts the text of the one that earns 10
    // in the editor. A final mark of 10 therefore shows that the editor's text reached the file
    // before grading.
    const QString program = CopySubmission(gui.dir, QStringLiteral("incorrecta"));
    gui.services.paths = {program};
    gui.services.dialogScripts.push_back([](QDialog& d) {
      auto& dialog = static_cast<SelectionDialog&>(d);
      for (int control : {111, 401})  // OB 1, OK
        dialog.control(control)->click();
      return dialog.result();
    });
    gui.window->onCommand(cmd::kOpen);
    QCOMPARE(gui.window->editorCommands().editors().size(), qsizetype{1});
    QFile right(QStringLiteral(ORVEX_SOURCE_DIR "/examples/ejercicios/motor/entregas/correcta/MOTOR.O01"));
    QVERIFY(right.open(QIODevice::ReadOnly));
    BlockTextEdit* edit = gui.window->editorCommands().editors().front()->edit();
    // Inserting over the selection counts as an edit and leaves the document modified.
    // setPlainText() would load the text as new and unmodified, and there would be nothing to
    // offer for saving.
    edit->selectAll();
    edit->insertPlainText(QString::fromLatin1(right.readAll()));

    // Only the exercise is queued: the program was already chosen when its block was opened.
    gui.services.paths = {kExercise};
    gui.services.answers = {mb::kIdYes};
    gui.action(cmd::kGradeExercise)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(ShownPage(), 60000);
    // The single box is the question about saving, so no failure was reported besides it.
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QVERIFY(gui.services.boxes[0].text.contains(QStringLiteral("¿Guardar?")));
    QVERIFY(ShownPage()->browser()->toPlainText().contains(QStringLiteral("Nota: 10 / 10")));
  }

  // Each failure ends in one box with its reason, nothing left running.
  void failuresAreReportedInABox_data() {
    QTest::addColumn<QString>("exercise");  // "" for the shipped one
    QTest::addColumn<QByteArray>("grader");  // a script's body; "" for orvex-grade, "-" for none
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QString>("program");  // "" for the motor example
    QTest::newRow("no exercise") << QStringLiteral("no-such.json") << QByteArray()
                                 << QStringList{QStringLiteral("No se encuentra el ejercicio"),
                                                QStringLiteral("no-such.json")} << QString();
    QTest::newRow("exercise refused") << QStringLiteral("broken.json") << QByteArray()
                                      << QStringList{QStringLiteral("No se puede corregir el ejercicio."),
                                                     QStringLiteral("broken.json")} << QString();
    QTest::newRow("grader missing") << QString() << QByteArray("-")
                                    << QStringList{QStringLiteral("No se encuentra el programa de corrección")}
                                    << QString();
    // The shell kills itself with a signal, so the process ends abnormally and not with an exit
    // code, which is a separate case from the refusal below.
    QTest::newRow("grader crashes") << QString() << QByteArray("kill -SEGV $$")
                                    << QStringList{QStringLiteral("terminó de forma anormal")} << QString();
    // The expected text shows how the reason is built: the grader's error output without its
    // "orvex-grade: " prefix, on a new line under the heading.
    QTest::newRow("grader refuses") << QString() << QByteArray("echo 'orvex-grade: sin sitio' >&2; exit 1")
                                    << QStringList{QStringLiteral("No se puede corregir el ejercicio.\r\nsin sitio")}
                                    << QString();
    QTest::newRow("no page written") << QString() << QByteArray("exit 0")
                                     << QStringList{QStringLiteral("no escribió la página")} << QString();
    // The real grader path is used here; the chosen NADA.O01 is never created in the temporary
    // folder.
    QTest::newRow("no program files") << QString() << QByteArray()
                                      << QStringList{QStringLiteral("No se encuentra el programa NADA")}
                                      << QStringLiteral("NADA.O01");
  }
  void failuresAreReportedInABox() {
    QFETCH(QString, exercise);
    QFETCH(QByteArray, grader);
    QFETCH(QStringList, says);
    QFETCH(QString, program);
    Gui gui;
    gui.start();
    QString exerciseFile = kExercise;
    if (!exercise.isEmpty()) {
      exerciseFile = gui.dir.filePath(exercise);
      // Only broken.json is written. The other name, no-such.json, stays a path to nothing, which
      // is what its row needs.
      if (exercise == QStringLiteral("broken.json")) {
        QFile file(exerciseFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text stops inside the array, so neither it nor the object around it is closed and
        // the JSON cannot be parsed.
        file.write("{\"title\": \"x\",\n  \"checks\": [\n");
      }
    }
    QString graderPath;
    if (grader == "-")
      graderPath = gui.dir.filePath(QStringLiteral("no-orvex-grade"));
    else if (!grader.isEmpty())
      graderPath = Script(gui.dir, QStringLiteral("fake-grade"), grader);
    // A second command object beside the window's own, sharing its simulation and services,
    // because the grader's path is given at construction. An empty path stands for orvex-grade.
    GradeCommands commands(gui.simulation(), gui.services, gui.window.get(), nullptr, graderPath);
    // The spy is connected before the command so that a failure found at once, with the signal
    // sent inside handleCommand(), is counted too.
    QSignalSpy finished(&commands, &GradeCommands::finished);
    gui.services.paths = {exerciseFile, program.isEmpty() ? gui.programPath : gui.dir.filePath(program)};
    QVERIFY(commands.handleCommand(cmd::kGradeExercise));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

    QCOMPARE(gui.services.boxes.size(), size_t{1});
    for (const QString& part : says)
      QVERIFY2(gui.services.boxes[0].text.contains(part), qPrintable(gui.services.boxes[0].text));
    QVERIFY(!commands.running());
    QVERIFY(!commands.progress());
    QVERIFY(!ShownPage());
    QCOMPARE(gui.services.waitDepth, 0);
  }

  // Cancelling the progress box stops the grader and shows nothing; the
  // command runs again afterwards. A chosen program is not asked for again.
  void cancelStopsTheGrading() {
    Gui gui;
    gui.start();
    const QString pidFile = gui.dir.filePath(QStringLiteral("pid"));
    // The shell writes its process number and exec then turns that same process into sleep. The
    // number stays valid, and stopping it leaves no child behind. Sixty seconds is far longer than
    // the test needs.
    GradeCommands commands(gui.simulation(), gui.services, gui.window.get(), nullptr,
                           Script(gui.dir, QStringLiteral("slow-grade"),
                                  "echo $$ > '" + QFile::encodeName(pidFile) + "'; exec sleep 60"));
    gui.services.paths = {kExercise, gui.programPath};
    commands.handleCommand(cmd::kGradeExercise);
    QVERIFY(commands.running());
    QVERIFY(commands.progress() && commands.progress()->isVisible());
    // The redirection creates the file before the number is written, so a size above zero is
    // awaited, not mere existence. It also proves that the grader has really started before it is
    // cancelled.
    QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pid = file.readAll().trimmed();

    auto* button = commands.progress()->findChild<QPushButton*>();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Cancelar"));
    // The click must stop the grading before it returns, as the next check follows without any
    // waiting.
    button->click();
    QVERIFY(!commands.running());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/cmdline")) ||
            QFile(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/cmdline")).size() == 0);
    QVERIFY(gui.services.boxes.empty());
    QVERIFY(!ShownPage());
    QCOMPARE(gui.services.waitDepth, 0);

    gui.services.paths = {kExercise};
    commands.handleCommand(cmd::kGradeExercise);
    QVERIFY(commands.running());
    // Two requests came from the first run, the exercise and the program; the second run adds one
    // for the exercise, which makes three.
    QCOMPARE(gui.services.fileRequests.size(), size_t{3});
    // Ends the second slow grader before the command object and the Gui go out of scope.
    commands.cancel();
  }
};

ORVEX_GUI_TEST(GradeCommandsTest);

}  // namespace orvex::test

#include "grade_commands_test.moc"
