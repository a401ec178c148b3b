// The program editor and the editors' frame-level commands: the new-block
// dialog, titles, saving, the save question, breakpoints, find and replace, the
// parse at switch-on and the way from an error report to its line.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>

#include "gui_test_class.h"
#include "blocks/block_file.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/file_editor.h"
#include "ui/blocks/new_block_dialog.h"
#include "platform/host.h"
#include "gui_fixture.h"
#include "platform/file_service.h"

namespace orvex::test {

namespace {

// A file service whose writes fail as a full disk would.
class FailingWrites : public FileService {
 protected:
  bool WriteTemporary(const std::filesystem::path&, std::string_view, int& error) override {
    error = ENOSPC;
    return false;
  }
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The motor example chosen as the program, without the file dialog.
void ChooseMotor(Gui& gui) {
  gui.simulation().ChooseProgram(ProgramFromPath(QFile::encodeName(gui.programPath).toStdString()));
}

FileEditor* OpenMotor(Gui& gui) {
  ChooseMotor(gui);
  return gui.window->editorCommands().openEditor(QStringLiteral("MOTOR.O01"), false);
}

// Answers the new-block dialog with a name, a type and a number.
void ScriptNewBlock(Gui& gui, const QString& name, char type, int number) {
  gui.services.dialogScripts.push_back([=](QDialog& d) {
    auto& dialog = static_cast<NewBlockDialog&>(d);
    dialog.nameEdit()->setText(name);
    dialog.chooseType(type);
    dialog.numberBar()->setValue(number);
    dialog.accept();
    return dialog.result();
  });
}

void MoveCaretToLine(FileEditor* editor, int line) {
  QTextCursor cursor(editor->edit()->document()->findBlockByNumber(line));
  editor->edit()->setTextCursor(cursor);
}

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The first steps of a student: a new program AULA, a few statements, save,
  // switch on, and the program runs with the text in the column layout.
  void aNewProgramIsWrittenSavedAndRun() {
    Gui gui;
    gui.start();
    ChooseMotor(gui);
    QVERIFY(!gui.action(cmd::kSave)->isEnabled());
    ScriptNewBlock(gui, QStringLiteral("AULA"), 'O', 1);
    gui.window->onCommand(cmd::kNew);
    QCOMPARE(gui.simulation().ProgramName(), std::string("AULA"));
    auto* editor = qobject_cast<FileEditor*>(gui.window->mdiArea()->activeSubWindow()->widget());
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("AULA : OB 1 / 1"));
    for (int n : {cmd::kSave, cmd::kSaveAs, cmd::kCut, cmd::kFindNext, cmd::kClose, cmd::kTile,
                  cmd::kBreakpoint})
      QVERIFY2(gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    editor->edit()->insertPlainText(QStringLiteral("u e 0.0\n\n= a 1.0\nbe"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("AULA : OB 1 / 4"));
    gui.window->onCommand(cmd::kSave);
    const QString path = gui.dir.filePath(QStringLiteral("motor/AULA.O01"));
    QCOMPARE(FileBytes(path), QByteArray("u e 0.0\r\n\r\n= a 1.0\r\nbe"));
    QVERIFY(!editor->isModified());

    gui.window->onCommand(cmd::kSimulationOn);
    QVERIFY(gui.simulation().Running());
    QCOMPARE(editor->edit()->toPlainText(),
             QStringLiteral("      :\tU\tE\t0.0\t\n      :\t=\tA\t1.0\t\n      :\tBE\t\t\t\n"));
    QVERIFY(!editor->isModified());  // the rewrite keeps the flag
    gui.memory().inputImage[0] = 1;
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1], uint8_t(1));

    gui.window->onCommand(cmd::kClose);
    QVERIFY(!gui.action(cmd::kSave)->isEnabled());
  }

  // While another child (the rack) is in front, the editor commands act on the
  // editor last active; without an editor they are greyed.
  void editorCommandsReachTheLastEditor() {
    Gui gui;
    gui.start();
    QVERIFY(!gui.action(cmd::kBreakpoint)->isEnabled());
    FileEditor* editor = OpenMotor(gui);
    gui.window->onCommand(cmd::kSimulationOn);
    QVERIFY(!qobject_cast<FileEditor*>(gui.window->mdiArea()->activeSubWindow()->widget()));
    for (int n : {cmd::kSave, cmd::kUndo, cmd::kFind, cmd::kBreakpoint, cmd::kClearBreakpoints})
      QVERIFY2(gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
    MoveCaretToLine(editor, 6);
    gui.window->onCommand(cmd::kBreakpoint);
    QVERIFY(editor->edit()->document()->findBlockByNumber(6).text().endsWith(QStringLiteral(";@")));
    gui.window->onCommand(cmd::kSave);
    QVERIFY(FileBytes(gui.programPath).contains(";@"));
    QVERIFY(!editor->isModified());
    QPointer<FileEditor> gone = editor;
    editor->parentWidget()->close();
    QTRY_VERIFY(!gone);
    for (int n : {cmd::kSave, cmd::kUndo, cmd::kFind, cmd::kBreakpoint, cmd::kClearBreakpoints})
      QVERIFY2(!gui.action(n)->isEnabled(), qPrintable(QString::number(n)));
  }

  // The keys the Edición menu shows, and Ctrl+S for Guardar, work in the editor
  // that has the focus. The edit keys leave the editor alone while another
  // child window has the focus.
  void theMenuKeysWorkInTheEditor() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    BlockTextEdit* edit = editor->edit();
    QApplication::clipboard()->clear();
    const auto press = [](QWidget* to, QKeyCombination keys) {
      QTest::keyClick(to, keys.key(), keys.keyboardModifiers());
    };
    gui.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gui.window.get()));

    gui.switchOn();
    QMdiSubWindow* rack = gui.window->rackWindow();
    gui.window->mdiArea()->setActiveSubWindow(rack);
    QTRY_VERIFY(rack->isAncestorOf(QApplication::focusWidget()) || rack->hasFocus());
    const QString parsed = edit->toPlainText();
    for (QKeyCombination keys : {Qt::CTRL | Qt::Key_Delete, QKeyCombination(Qt::Key_Delete),
                                 Qt::SHIFT | Qt::Key_Delete})
      press(QApplication::focusWidget(), keys);
    QCOMPARE(edit->toPlainText(), parsed);
    gui.window->onCommand(cmd::kSimulationOff);

    gui.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Ctrl+S saves, Alt+Backspace undoes.
    edit->moveCursor(QTextCursor::Start);
    edit->insertPlainText(QStringLiteral("NOP 0\n"));
    press(edit, Qt::CTRL | Qt::Key_S);
    QVERIFY(!editor->isModified());
    QVERIFY(FileBytes(gui.programPath).startsWith("NOP 0\r\n"));
    press(edit, Qt::ALT | Qt::Key_Backspace);
    QCOMPARE(edit->toPlainText(), parsed);
    // F3 before any search asks for the text, then finds the next hit.
    MoveCaretToLine(editor, 0);
    gui.services.finds.push_back({QStringLiteral("BE"), {}, true, false, false});
    press(edit, QKeyCombination(Qt::Key_F3));
    QCOMPARE(gui.services.findDialogs, QStringList{QStringLiteral("Search")});
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("BE"));
    MoveCaretToLine(editor, 0);
    press(edit, QKeyCombination(Qt::Key_F3));
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("BE"));
    QCOMPARE(gui.services.findDialogs.size(), 1);

    // The clipboard keys on the first line, and Ctrl+Del clearing all.
    const QString first = edit->document()->firstBlock().text();
    QVERIFY(!first.isEmpty());
    editor->showLine(0);
    press(edit, Qt::CTRL | Qt::Key_Insert);
    QCOMPARE(QApplication::clipboard()->text(), first);
    press(edit, Qt::SHIFT | Qt::Key_Delete);
    QVERIFY(edit->document()->firstBlock().text().isEmpty());
    press(edit, Qt::SHIFT | Qt::Key_Insert);
    QCOMPARE(edit->toPlainText(), parsed);
    editor->showLine(0);
    press(edit, QKeyCombination(Qt::Key_Delete));
    QVERIFY(edit->document()->firstBlock().text().isEmpty());
    press(edit, Qt::CTRL | Qt::Key_Delete);
    QCOMPARE(edit->toPlainText(), QString());
  }

  void theNewBlockDialog() {
    Gui gui;
    gui.start();
    ChooseMotor(gui);
    NewBlockDialog empty(gui.services, QString());
    empty.accept();
    QCOMPARE(gui.services.beeps, 1);
    QCOMPARE(empty.result(), int(QDialog::Rejected));
    // A name that would leave the program's folder is refused the same way.
    empty.nameEdit()->setText(QStringLiteral("../x"));
    empty.accept();
    QCOMPARE(gui.services.beeps, 2);
    // And so is a name of blanks only.
    empty.nameEdit()->setText(QStringLiteral("   "));
    empty.accept();
    QCOMPARE(gui.services.beeps, 3);
    QCOMPARE(empty.result(), int(QDialog::Rejected));
    NewBlockDialog dialog(gui.services, QStringLiteral("MOTORCONTROL"));
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("MOTORCON"));
    dialog.chooseType('P');
    dialog.numberBar()->setValue(10);
    auto* display = dialog.findChild<QLabel*>(QStringLiteral("102"));
    QCOMPARE(display->text(), QStringLiteral(" 10"));
    // Right-aligned: the last digit stands in the same place for 5, 10 and 255.
    dialog.show();
    QList<int> ends;
    for (int value : {5, 10, 255}) {
      dialog.numberBar()->setValue(value);
      const QImage shown = display->grab().toImage();
      int end = -1;
      for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
          if (qGray(shown.pixel(x, y)) < 100) end = x;
      ends << end;
    }
    QVERIFY2(ends[0] > 0 && ends[0] == ends[1] && ends[1] == ends[2],
             qPrintable(QStringLiteral("%1 %2 %3").arg(ends[0]).arg(ends[1]).arg(ends[2])));
    dialog.numberBar()->setValue(10);
    dialog.accept();
    QCOMPARE(dialog.fileName(), QStringLiteral("MOTORCON.P0A"));

    // The name is prefilled only while an editor is open.
    OpenMotor(gui);
    QString prefilled;
    gui.services.dialogScripts.push_back([&](QDialog& d) {
      prefilled = static_cast<NewBlockDialog&>(d).nameEdit()->text();
      return int(QDialog::Rejected);
    });
    gui.window->onCommand(cmd::kNew);
    QCOMPARE(prefilled, QStringLiteral("MOTOR"));
    QCOMPARE(gui.window->editorCount(), 1);
  }

  // Another program's name closes every child first, under the save question.
  void aNewProgramClosesTheOldOnesWindows() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    editor->edit()->insertPlainText(QStringLiteral("NOP 0\n"));
    gui.services.answers.push_back(mb::kIdNo);
    ScriptNewBlock(gui, QStringLiteral("OTRO"), 'P', 2);
    gui.window->onCommand(cmd::kNew);
    QCOMPARE(gui.services.boxes.at(0).text,
             QStringLiteral("Archivo \"MOTOR.O01\" ha cambiado. ¿Guardar?"));
    QCOMPARE(gui.window->editorCount(), 1);
    QCOMPARE(gui.window->mdiArea()->activeSubWindow()->windowTitle(),
             QStringLiteral("OTRO : PB 2 / 1"));
    QVERIFY(!FileBytes(gui.programPath).contains("NOP"));
  }

  void theTitleFollowsTheCaretLine() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : OB 1 / 1"));
    QVERIFY(!editor->isModified());
    MoveCaretToLine(editor, 2);
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : OB 1 / 3"));
    QCOMPARE(editor->edit()->font(), gui.window->editorFont());
  }

  void theSaveQuestion() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    QVERIFY(editor->askToSave());  // unmodified: nothing asked
    QVERIFY(gui.services.boxes.empty());
    editor->edit()->insertPlainText(QStringLiteral("NOP 0\n"));
    gui.services.answers = {mb::kIdCancel};
    QVERIFY(!editor->askToSave());
    const ScriptedServices::Box box = gui.services.boxes.back();
    QCOMPARE(box.caption, QStringLiteral("Archivo Cambiado"));
    QCOMPARE(box.style, mb::kYesNoCancel | mb::kIconQuestion);
    QVERIFY(editor->isModified());
    gui.services.answers = {mb::kIdYes};
    QVERIFY(editor->askToSave());
    QVERIFY(FileBytes(gui.programPath).startsWith("NOP 0\r\n"));

    FileEditor untitled(*gui.window, QString(), QString());
    untitled.edit()->insertPlainText(QStringLiteral("BE"));
    gui.services.answers = {mb::kIdNo};
    QVERIFY(untitled.askToSave());
    QCOMPARE(gui.services.boxes.back().text,
             QStringLiteral("Archivo SinTítulo ha sido cambiado. ¿Guardar?"));
    QVERIFY(!untitled.isModified());
  }

  // A write that fails keeps the old file and the typed text, and says why.
  void aFailedSaveIsReportedAndLosesNothing() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    const QByteArray before = FileBytes(gui.programPath);
    editor->edit()->insertPlainText(QStringLiteral("NOP 0\n"));
    FailingWrites failing;
    ScopedFileService scoped(failing);
    QVERIFY(!editor->save());
    const ScriptedServices::Box box = gui.services.boxes.back();
    QVERIFY(box.text.startsWith(QStringLiteral("No se pudo guardar \"MOTOR.O01\"\r\n")));
    QVERIFY(box.text.size() > 34);  // the system's reason follows
    QCOMPARE(box.caption, QStringLiteral("Archivo Cambiado"));
    QCOMPARE(FileBytes(gui.programPath), before);
    QVERIFY(editor->isModified());
    QVERIFY(editor->edit()->toPlainText().startsWith(QStringLiteral("NOP 0\n")));
    // The save question's Yes with a failing save keeps the window open.
    gui.services.answers = {mb::kIdYes};
    QVERIFY(!editor->askToSave());
    QVERIFY(editor->isModified());
  }

  void saveAsTakesTheNewName() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    const QString target = gui.dir.filePath(QStringLiteral("motor/COPIA.O01"));
    gui.services.paths.push_back(target);
    gui.window->onCommand(cmd::kSaveAs);
    QCOMPARE(gui.services.fileRequests.back().caption, QStringLiteral("File Save As"));
    QCOMPARE(FileBytes(target), FileBytes(gui.programPath));
    QCOMPARE(editor->windowTitle(), QStringLiteral("COPIA.O01"));
    MoveCaretToLine(editor, 1);
    QCOMPARE(editor->windowTitle(), QStringLiteral("COPIA.O01 / 2"));
  }

  void breakpointCommands() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    // On a text without markers, clearing changes no line and adds none, yet
    // marks the text modified.
    const QString unmarked = editor->edit()->toPlainText();
    gui.window->onCommand(cmd::kClearBreakpoints);
    QCOMPARE(editor->edit()->toPlainText(), unmarked);
    QCOMPARE(editor->edit()->document()->blockCount(), 8);
    QVERIFY(editor->isModified());

    MoveCaretToLine(editor, 2);  // "      U E 0.0       ; marcha"
    gui.window->onCommand(cmd::kBreakpoint);
    const QTextBlock line = editor->edit()->document()->findBlockByNumber(2);
    QCOMPARE(line.text(), QStringLiteral("      U E 0.0       ;@ marcha"));
    QCOMPARE(editor->edit()->textCursor().position(), line.position());
    QVERIFY(editor->isModified());
    editor->save();
    gui.window->onCommand(cmd::kClearBreakpoints);
    QVERIFY(editor->isModified());
    QVERIFY(!editor->edit()->toPlainText().contains(QStringLiteral(";@")));
    QCOMPARE(editor->edit()->document()->blockCount(), 8);

    // At switch-on the marked line is a breakpoint of the loaded block.
    MoveCaretToLine(editor, 6);  // "      BE"
    gui.window->onCommand(cmd::kBreakpoint);
    gui.window->onCommand(cmd::kSimulationOn);
    const BlockRecord* ob1 = gui.simulation().Store()->Find('O', 1);
    QVERIFY(ob1->Breakpoint(ob1->LineCount()));
  }

  void findAndReplace() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    gui.services.finds.push_back({QStringLiteral("a 1.0"), {}, false, false, false});
    gui.window->onCommand(cmd::kFind);
    QCOMPARE(gui.services.findDialogs, QStringList{QStringLiteral("Search")});
    // Letter case ignored: the first hit is in the heading comment.
    QCOMPARE(editor->edit()->textCursor().selectedText(), QStringLiteral("A 1.0"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : OB 1 / 2"));
    gui.window->onCommand(cmd::kFindNext);
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : OB 1 / 4"));
    gui.window->onCommand(cmd::kFindNext);
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : OB 1 / 6"));
    gui.window->onCommand(cmd::kFindNext);
    QCOMPARE(gui.services.boxes.back().text, QStringLiteral("\"a 1.0\" no encontrado."));
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("Error de Búsqueda"));
    QCOMPARE(gui.services.boxes.back().style, mb::kOk | mb::kIconExclamation);

    // Case-sensitive: the lower-case text is nowhere; the 60-character cut.
    MoveCaretToLine(editor, 0);
    const QString longText = QString(70, QLatin1Char('x'));
    gui.services.finds.push_back({longText, {}, true, false, false});
    gui.window->onCommand(cmd::kFind);
    QCOMPARE(gui.services.boxes.back().text, QStringLiteral("\"%1\" no encontrado.").arg(QString(60, QLatin1Char('x'))));

    // All occurrences with a prompt on the four hits: Yes, No, Yes, No, then no
    // more hits and no box.
    MoveCaretToLine(editor, 0);
    const size_t boxes = gui.services.boxes.size();
    gui.services.answers = {mb::kIdYes, mb::kIdNo, mb::kIdYes, mb::kIdNo};
    gui.services.finds.push_back({QStringLiteral("E 0."), QStringLiteral("M 9."), true, true, true});
    gui.window->onCommand(cmd::kReplace);
    QCOMPARE(gui.services.boxes.size(), boxes + 4);
    QCOMPARE(gui.services.boxes.back().text, QStringLiteral("¿Reemplazar esta aparición?"));
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("Buscar/Reemplazar"));
    const QString text = editor->edit()->toPlainText();
    QCOMPARE(text.count(QStringLiteral("M 9.")), 2);
    QCOMPARE(text.count(QStringLiteral("E 0.")), 2);
    QVERIFY(text.contains(QStringLiteral("M 9.0 pulsador de marcha, E 0.1")));
    // Cancel stops at the first hit.
    MoveCaretToLine(editor, 0);
    gui.services.answers = {mb::kIdCancel};
    gui.services.finds.push_back({QStringLiteral("M 9."), QStringLiteral("E 0."), true, true, true});
    gui.window->onCommand(cmd::kReplace);
    QCOMPARE(editor->edit()->toPlainText(), text);
  }

  // The margin numbers statements as the engine does: blank lines get none.
  void theMarginNumbersStatements() {
    Gui gui;
    gui.start();
    ChooseMotor(gui);
    FileEditor editor(*gui.window, QString(), QStringLiteral("MOTOR.P01"));
    editor.edit()->setPlainText(QStringLiteral("U E 0.0\n\n= A 1.0\n"));
    QCOMPARE(editor.edit()->statementNumbers(), (QList<int>{1, 0, 2, 0}));
    QVERIFY(editor.edit()->marginWidth() > 0);
  }

  // A statement error leads to its line in the block's editor, opened if needed.
  void anErrorReportShowsTheFailingLine() {
    Gui gui;
    QFile program(gui.dir.filePath(QStringLiteral("motor/FALLO.O01")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("L KB 255\r\n\r\nT AB 1\r\nL MB 300\r\nBE\r\n");
    program.close();
    gui.start();
    gui.services.paths.push_back(program.fileName());
    gui.window->onCommand(cmd::kSimulationOn);
    gui.tick();
    QVERIFY(gui.services.boxes.at(0).caption.startsWith(QStringLiteral("Error 4 en línea nº: 3")));
    auto* editor = qobject_cast<FileEditor*>(gui.window->mdiArea()->activeSubWindow()->widget());
    QVERIFY(editor);
    QCOMPARE(editor->fileName(), QStringLiteral("FALLO.O01"));
    QCOMPARE(editor->edit()->textCursor().selectedText(), QStringLiteral("L MB 300"));
  }

  void fontsAndMinimising() {
    Gui gui;
    gui.start();
    FileEditor* editor = OpenMotor(gui);
    FileEditor* db = gui.window->editorCommands().openEditor(QStringLiteral("MOTOR.D01"), true);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(17);
    gui.services.fonts.push_back(font);
    gui.window->onCommand(cmd::kFonts);
    QCOMPARE(editor->edit()->font().pixelSize(), 17);
    QCOMPARE(db->edit()->font().pixelSize(), 17);
    FileEditor* later = gui.window->editorCommands().openEditor(QStringLiteral("MOTOR.P01"), false);
    QCOMPARE(later->edit()->font().pixelSize(), 17);

    gui.window->onCommand(cmd::kAutoMinimize);
    gui.window->onCommand(cmd::kSimulationOn);
    QVERIFY(editor->parentWidget()->isMinimized());
    QVERIFY(!db->parentWidget()->isMinimized());
  }
};

ORVEX_GUI_TEST(EditorTest);

}  // namespace orvex::test

#include "editor_test.moc"
