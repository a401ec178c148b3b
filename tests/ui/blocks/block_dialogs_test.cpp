// The data-block dialogs, the open dialog and printing, driven through the menu
// commands with scripted dialogs: "CrearDB" and "ActualDB", "AbrirDlg" with its
// change of program, and "ImpreDlg" down to a PDF read back with pdftotext.
#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>

#include "gui_test_class.h"
#include "blocks/block_file.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/create_db_dialog.h"
#include "ui/blocks/db_editor.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/file_editor.h"
#include "ui/blocks/new_block_dialog.h"
#include "ui/blocks/selection_dialog.h"
#include "ui/blocks/update_db_dialog.h"
#include "gui_fixture.h"
#include "platform/host.h"

namespace orvex::test {

namespace {

// A program folder PRUEBA under the test's folder: OB 1 of five statements and
// PB 1 of seventy.
QString WritePrueba(Gui& gui) {
  const QString folder = gui.dir.filePath(QStringLiteral("prueba"));
  QDir().mkpath(folder);
  QFile ob1(folder + QStringLiteral("/PRUEBA.O01"));
  if (ob1.open(QIODevice::WriteOnly)) ob1.write("U E 0.0\r\nU E 0.1\r\n= A 1.0\r\nSPA PB 1\r\nBE\r\n");
  QFile pb1(folder + QStringLiteral("/PRUEBA.P01"));
  if (pb1.open(QIODevice::WriteOnly))
    for (int i = 0; i < 70; ++i) pb1.write(QStringLiteral("L KF %1\r\n").arg(i + 1).toLatin1());
  return folder + QStringLiteral("/PRUEBA.O01");
}

// The llamadas example copied beside the motor one.
QString CopyLlamadas(Gui& gui) {
  const QString folder = gui.dir.filePath(QStringLiteral("llamadas"));
  QDir().mkpath(folder);
  const QDir source(QStringLiteral(ORVEX_SOURCE_DIR "/examples/llamadas"));
  for (const QString& name : source.entryList(QDir::Files))
    QFile::copy(source.filePath(name), folder + QLatin1Char('/') + name);
  return folder + QStringLiteral("/LLAMADAS.O01");
}

void Choose(Gui& gui, const QString& path) {
  gui.simulation().ChooseProgram(ProgramFromPath(QFile::encodeName(path).toStdString()));
}

QStringList EditorNames(Gui& gui) {
  QStringList names;
  for (FileEditor* editor : gui.window->editorCommands().editors()) names.append(editor->fileName());
  return names;
}

// Answers a selection dialog by clicking the given controls, then the last one
// ends it (401 accept, 402 cancel, 403 other program).
void ScriptSelection(Gui& gui, QList<int> clicks, QString* program = nullptr) {
  gui.services.dialogScripts.push_back([=](QDialog& d) {
    auto& dialog = static_cast<SelectionDialog&>(d);
    if (program) {
      const QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("110"));
      *program = label ? label->text() : QString();
    }
    dialog.setResult(0);
    for (int number : clicks) {
      QAbstractButton* button = dialog.control(number);
      if (!button) {
        qWarning("no control %d in %s", number, qPrintable(dialog.objectName()));
        return -1;
      }
      button->click();
    }
    return dialog.result();
  });
}

// The new-block dialog answered with DB n, then "CrearDB" with its two texts.
void ScriptNewDb(Gui& gui, int number, const QString& words, const QString& value) {
  gui.services.dialogScripts.push_back([=](QDialog& d) {
    auto& dialog = static_cast<NewBlockDialog&>(d);
    dialog.nameEdit()->setText(QStringLiteral("MOTOR"));
    dialog.chooseType('D');
    dialog.numberBar()->setValue(number);
    dialog.accept();
    return dialog.result();
  });
  gui.services.dialogScripts.push_back([=](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("102"))->setText(words);
    d.findChild<QLineEdit*>(QStringLiteral("104"))->setText(value);
    d.findChild<QAbstractButton*>(QStringLiteral("401"))->click();
    return d.result();
  });
}

QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a PDF's first page as pdftotext -bbox gives them, in reading
// order, each with its box in points.
struct PdfWord {
  QString text;
  double top = 0, bottom = 0;
};

QList<PdfWord> FirstPageWords(const QString& pdftotext, const QString& pdf) {
  const QString html =
      RunTool(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                          QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  QList<PdfWord> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    words.append({match.captured(3), match.captured(1).toDouble(), match.captured(2).toDouble()});
  }
  return words;
}

}  // namespace

class BlockDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A DB of 20 words with default value 7: its editor opens, and "ActualDB"
  // shows 7 in KF and 0007 in KH, stops at the block's end and puts the
  // engine's current data block back.
  void aNewDataBlockAndItsWords() {
    Gui gui;
    gui.start();
    Choose(gui, gui.programPath);
    ScriptNewDb(gui, 5, QStringLiteral("20"), QStringLiteral("7"));
    gui.window->onCommand(cmd::kNew);
    QCOMPARE(gui.services.dialogs.mid(gui.services.dialogs.size() - 2),
             (QStringList{QStringLiteral("Archivo Nuevo"), QStringLiteral("Creación de MODULO de DATOS")}));
    auto* editor = qobject_cast<DbEditor*>(gui.window->mdiArea()->activeSubWindow()->widget());
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : DB 5 / 1"));
    QCOMPARE(editor->dataBlockNumber(), 5);
    QVERIFY(gui.memory().dataBlockList.Find(5));
    QCOMPARE(gui.memory().dataBlockList.Find(5)->words.size(), size_t(20));

    gui.memory().currentDb = 9;
    QStringList shown;
    int rangeEnd = -1;
    gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& dialog = static_cast<UpdateDbDialog&>(d);
      auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("104"));
      shown << value->text();
      dialog.chooseFormat('H');
      shown << value->text();
      dialog.scrollBar()->setValue(19);
      shown << dialog.findChild<QLineEdit*>(QStringLiteral("102"))->text();
      dialog.scrollBar()->setValue(20);  // past the end: the range stops at 19
      rangeEnd = dialog.scrollBar()->maximum();
      shown << dialog.findChild<QLineEdit*>(QStringLiteral("102"))->text();
      dialog.reject();
      return dialog.result();
    });
    QTest::mouseDClick(editor->edit()->viewport(), Qt::LeftButton);
    QCOMPARE(shown, (QStringList{QStringLiteral("7"), QStringLiteral("0007"), QStringLiteral(" 19"),
                                 QStringLiteral(" 19")}));
    QCOMPARE(rangeEnd, 19);
    QCOMPARE(gui.memory().currentDb, int16_t(9));
    QCOMPARE(gui.memory().errorCode, 0);
  }

  // DB 5 made anew over an existing MOTOR.D05: the editor shows the file in the
  // column layout, unmodified; the file stays as it is, and the block in memory
  // has the dialog's words, not the file's.
  void aNewDataBlockOnAnExistingFile() {
    Gui gui;
    gui.start();
    Choose(gui, gui.programPath);
    const QString path = QFileInfo(gui.programPath).dir().filePath(QStringLiteral("MOTOR.D05"));
    const QByteArray bytes = "   0:  KH = 0005\r\n   1:  KH = 0006\r\n";
    QFile db(path);
    QVERIFY(db.open(QIODevice::WriteOnly));
    db.write(bytes);
    db.close();
    ScriptNewDb(gui, 5, QStringLiteral("3"), QStringLiteral("0"));
    gui.window->onCommand(cmd::kNew);
    auto* editor = qobject_cast<DbEditor*>(gui.window->mdiArea()->activeSubWindow()->widget());
    QVERIFY(editor);
    QCOMPARE(editor->edit()->toPlainText(),
             QStringLiteral("     0:\tKH\t=\t0005\t\n     1:\tKH\t=\t0006\t\n"));
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : DB 5 / 1"));
    QCOMPARE(FileBytes(path), bytes);
    QCOMPARE(gui.memory().dataBlockList.Find(5)->words, (std::vector<int16_t>(3, 0)));

    // While the program runs, the file's lines go into the loaded blocks too,
    // and the program runs on.
    gui.switchOn();
    gui.services.answers = {mb::kIdYes};
    ScriptNewDb(gui, 5, QStringLiteral("4"), QStringLiteral("0"));
    gui.window->onCommand(cmd::kNew);
    QVERIFY(gui.simulation().Running());
    QCOMPARE(gui.simulation().Store()->Find('D', 5)->LineCount(), 2);
    QCOMPARE(gui.memory().dataBlockList.Find(5)->words.size(), size_t(4));
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 1, 1);
    QCOMPARE(gui.services.boxes.size(), size_t{1});  // only the question
  }

  // A block of 0 words: created without words, "ActualDB" shows 0 and its first
  // step down stops the range at word 0; no error is left behind.
  void aDataBlockWithoutWords() {
    Gui gui;
    gui.start();
    Choose(gui, gui.programPath);
    ScriptNewDb(gui, 7, QStringLiteral("0"), QStringLiteral("5"));
    gui.window->onCommand(cmd::kNew);
    QVERIFY(gui.memory().dataBlockList.Find(7));
    QVERIFY(gui.memory().dataBlockList.Find(7)->words.empty());
    auto* editor = qobject_cast<DbEditor*>(gui.window->mdiArea()->activeSubWindow()->widget());
    QVERIFY(editor);
    QStringList shown;
    int rangeEnd = -1;
    gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& dialog = static_cast<UpdateDbDialog&>(d);
      const auto* word = dialog.findChild<QLineEdit*>(QStringLiteral("102"));
      const auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("104"));
      shown << word->text() << value->text();
      dialog.scrollBar()->setValue(1);
      rangeEnd = dialog.scrollBar()->maximum();
      shown << word->text() << value->text();
      dialog.accept();
      return dialog.result();
    });
    QTest::mouseDClick(editor->edit()->viewport(), Qt::LeftButton);
    QCOMPARE(shown, (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0")}));
    QCOMPARE(rangeEnd, 0);
    QCOMPARE(gui.memory().errorCode, 0);
  }

  // The data-block editor lets no click or key move its caret, select or type;
  // the breakpoint commands still change its text, at the caret's line.
  void theDataBlockEditorTakesNoClicksOrKeys() {
    Gui gui;
    gui.start();
    Choose(gui, gui.programPath);
    QFile db(QFileInfo(gui.programPath).dir().filePath(QStringLiteral("MOTOR.D05")));
    QVERIFY(db.open(QIODevice::WriteOnly));
    db.write("   0:  KH = 0005\r\n   1:  KH = 0006\r\n   2:  KH = 0007\r\n");
    db.close();
    auto* editor = qobject_cast<DbEditor*>(
        gui.window->editorCommands().openEditor(QStringLiteral("MOTOR.D05"), true));
    QVERIFY(editor);
    QPlainTextEdit* edit = editor->edit();
    const QString text = edit->toPlainText();
    QTextCursor third(edit->document()->findBlockByNumber(2));
    third.movePosition(QTextCursor::EndOfBlock);
    const QPoint end = edit->cursorRect(third).center();
    const QPoint start = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(1))).center();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, end);
    QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(edit->viewport(), end);
    QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, end);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->textCursor().position(), 0);
    QVERIFY(!edit->textCursor().hasSelection());
    QCOMPARE(edit->toPlainText(), text);
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->windowTitle(), QStringLiteral("MOTOR : DB 5 / 1"));

    gui.window->onCommand(cmd::kBreakpoint);
    QCOMPARE(edit->document()->firstBlock().text(), QStringLiteral("   0:  KH = 0005 ;@"));
    QVERIFY(editor->isModified());
  }

  // Out-of-range and invalid texts beep and block the accept button; an existing
  // block answered with No stays as it was and the editor still opens.
  void theCreationDialogsChecks() {
    Gui gui;
    gui.start();
    CreateDbDialog dialog(gui.simulation(), gui.services, 5);
    auto* words = dialog.findChild<QLineEdit*>(QStringLiteral("102"));
    auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("104"));
    auto* scroll = dialog.findChild<QScrollBar*>(QStringLiteral("103"));
    words->setText(QStringLiteral("300"));
    QCOMPARE(dialog.wordCount(), 255);
    QCOMPARE(scroll->value(), 255);
    dialog.accept();
    QCOMPARE(gui.services.beeps, 1);
    QCOMPARE(dialog.result(), 0);
    words->setText(QStringLiteral("10"));
    value->setText(QStringLiteral("abc"));
    QCOMPARE(gui.services.beeps, 2);
    dialog.accept();
    QCOMPARE(gui.services.beeps, 3);
    value->setText(QStringLiteral("-40000"));
    QCOMPARE(dialog.defaultValue(), -32768);
    value->setText(QStringLiteral("-3"));
    scroll->setValue(4);
    QCOMPARE(words->text(), QStringLiteral("  4"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(gui.memory().dataBlockList.Find(5)->words, (std::vector<int16_t>(4, -3)));

    // Again with 10 words: No keeps the four, and the editor opens all the same.
    Choose(gui, gui.programPath);
    gui.services.answers = {mb::kIdNo};
    ScriptNewDb(gui, 5, QStringLiteral("10"), QStringLiteral("0"));
    gui.window->onCommand(cmd::kNew);
    QCOMPARE(gui.services.boxes.back().text,
             QStringLiteral("El módulo de datos DB 5  ya existe.\r\n¿Desea crearlo de nuevo?"));
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("¡Atención!"));
    QCOMPARE(gui.memory().dataBlockList.Find(5)->words.size(), size_t(4));
    QCOMPARE(EditorNames(gui), QStringList{QStringLiteral("MOTOR.D05")});
    // Yes makes it anew.
    gui.services.answers = {mb::kIdYes};
    ScriptNewDb(gui, 5, QStringLiteral("10"), QStringLiteral("1"));
    gui.window->onCommand(cmd::kNew);
    QCOMPARE(gui.memory().dataBlockList.Find(5)->words, (std::vector<int16_t>(10, 1)));
  }

  // "Abrir" in the open dialog closes the windows (under the save question) and
  // lets the user choose another program, whose chosen blocks open.
  void theOpenDialogChangesProgram() {
    Gui gui;
    gui.start();
    const QString llamadas = CopyLlamadas(gui);
    gui.services.paths.push_back(gui.programPath);
    QString program;
    ScriptSelection(gui, {111, 401}, &program);
    gui.window->onCommand(cmd::kOpen);
    QCOMPARE(program, QStringLiteral("MOTOR"));
    QCOMPARE(EditorNames(gui), QStringList{QStringLiteral("MOTOR.O01")});
    FileEditor* motor = gui.window->editorCommands().editors().front();
    motor->edit()->insertPlainText(QStringLiteral("NOP 0\n"));

    // Cancel in the save question keeps everything and shows the same program again.
    gui.services.answers = {mb::kIdCancel};
    ScriptSelection(gui, {403});
    ScriptSelection(gui, {402}, &program);
    gui.window->onCommand(cmd::kOpen);
    QCOMPARE(EditorNames(gui), QStringList{QStringLiteral("MOTOR.O01")});
    QCOMPARE(program, QStringLiteral("MOTOR"));
    QVERIFY(motor->isModified());

    // No gives the text up; the program choice follows, then OB 1, OB 15 and FB 1.
    gui.services.answers = {mb::kIdNo};
    gui.services.paths.push_back(llamadas);
    ScriptSelection(gui, {403});
    ScriptSelection(gui, {111, 112, 131, 401}, &program);
    gui.window->onCommand(cmd::kOpen);
    QCOMPARE(program, QStringLiteral("LLAMADAS"));
    QCOMPARE(EditorNames(gui), (QStringList{QStringLiteral("LLAMADAS.O01"), QStringLiteral("LLAMADAS.O15"),
                                            QStringLiteral("LLAMADAS.F01")}));
    QVERIFY(!FileBytes(gui.programPath).contains("NOP"));

    // Blocks already open are not opened twice; accepting nothing opens nothing.
    ScriptSelection(gui, {301, 121, 401});
    gui.window->onCommand(cmd::kOpen);
    QCOMPARE(EditorNames(gui).size(), 4);
    QVERIFY(EditorNames(gui).contains(QStringLiteral("LLAMADAS.P01")));
    ScriptSelection(gui, {401});
    gui.window->onCommand(cmd::kOpen);
    QCOMPARE(EditorNames(gui).size(), 4);
  }

  // Two blocks on several blocks per page, into a PDF: the header with the page
  // numbers counting on, both titles, the numbered lines, and the page count.
  void printingTwoBlocksIntoAPdf() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(),
             "pdftotext and pdfinfo (poppler-utils, scripts/setup-debian.sh) are needed");
    Gui gui;
    gui.start();
    const QString prueba = WritePrueba(gui);
    Choose(gui, prueba);
    // Without an editor the command does nothing.
    const qsizetype dialogs = gui.services.dialogs.size();
    gui.window->onCommand(cmd::kPrint);
    QCOMPARE(gui.services.dialogs.size(), dialogs);
    FileEditor* editor = gui.window->editorCommands().openEditor(QStringLiteral("PRUEBA.O01"), false);
    ScriptSelection(gui, {402});
    gui.window->onCommand(cmd::kPrint);
    QCOMPARE(gui.services.dialogs.back(), QStringLiteral("Impresión de archivos"));
    QCOMPARE(gui.services.printRequests, 0);
    // The print command parsed the editor: its text stands in the column layout.
    QVERIFY(editor->edit()->toPlainText().startsWith(QStringLiteral("      :\tU\tE\t0.0\t")));

    // Accepting nothing selected only tells so.
    gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& dialog = static_cast<SelectionDialog&>(d);
      dialog.control(401)->click();
      const bool stayed = dialog.result() == 0;
      dialog.control(111)->click();
      dialog.control(121)->click();
      dialog.control(502)->click();
      dialog.control(401)->click();
      return stayed ? dialog.result() : -1;
    });
    const QString pdf = gui.dir.filePath(QStringLiteral("prueba.pdf"));
    gui.services.printFiles.push_back(pdf);
    gui.window->onCommand(cmd::kPrint);
    QCOMPARE(gui.services.boxes.back().text,
             QStringLiteral("Si no hay ningún módulo seleccionado, no pulsar\r\nAceptar."));
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("Selección de módulos"));
    QCOMPARE(gui.services.printRequests, 1);
    QVERIFY(QFile::exists(pdf));

    // (5 + 2 + 70 + 2) / 63 + 1 = 2 pages; PB 1 starts on page 1 and runs on.
    QVERIFY(RunTool(pdfinfo, {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QStringList pages =
        RunTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 2);
    const QDate today = QDate::currentDate();
    // pdftotext spreads the blanks of a line; the texts are matched blank-tolerant.
    const auto has = [](const QString& page, const QString& pattern) {
      return page.contains(QRegularExpression(pattern));
    };
    const QString date = QStringLiteral("%1\\s*/\\s*%2\\s*/%3")
                             .arg(today.day())
                             .arg(today.month())
                             .arg(today.year());
    const QString first = pages[0];
    const QString second = pages[1];
    QVERIFY2(has(first, QStringLiteral("Pag\\s+1/2")), qPrintable(first));
    QVERIFY(has(first, date));
    const QRegularExpression obTitle(QStringLiteral("PRUEBA:\\s+Módulo\\s+OB\\s+1"));
    const QRegularExpression pbTitle(QStringLiteral("PRUEBA:\\s+Módulo\\s+PB\\s+1"));
    QVERIFY2(first.contains(obTitle), qPrintable(first));
    QVERIFY(first.contains(pbTitle));
    QVERIFY(first.indexOf(obTitle) < first.indexOf(pbTitle));
    QVERIFY(has(first, QStringLiteral("\\s1\\.\\s+:\\s+U\\s+E\\s+0\\.0")));
    QVERIFY(has(first, QStringLiteral("\\s5\\.\\s+:\\s+BE")));
    QVERIFY(has(first, QStringLiteral("\\s57\\.\\s+:\\s+L\\s+KF\\s+57")));
    QVERIFY2(has(second, QStringLiteral("Pag\\s+2/2")), qPrintable(second));
    QVERIFY(has(second, date));
    QVERIFY(!second.contains(QStringLiteral("Módulo")));
    QVERIFY(has(second, QStringLiteral("\\s58\\.\\s+:\\s+L\\s+KF\\s+58")));
    QVERIFY(has(second, QStringLiteral("\\s70\\.\\s+:\\s+L\\s+KF\\s+70")));

  }

  // Several blocks per page: a title after forty lines stands clear of the
  // line above it and of its block's first line, read back from the PDF.
  void aTitleKeepsToTheLinesOfThePage() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils, scripts/setup-debian.sh) is needed");
    Gui gui;
    gui.start();
    const QString folder = gui.dir.filePath(QStringLiteral("largo"));
    QDir().mkpath(folder);
    QFile ob1(folder + QStringLiteral("/LARGO.O01"));
    QVERIFY(ob1.open(QIODevice::WriteOnly));
    for (int i = 0; i < 39; ++i) ob1.write("NOP 0\r\n");
    ob1.write("BE\r\n");
    ob1.close();
    QFile pb1(folder + QStringLiteral("/LARGO.P01"));
    QVERIFY(pb1.open(QIODevice::WriteOnly));
    pb1.write("L KF 1\r\nBE\r\n");
    pb1.close();
    Choose(gui, ob1.fileName());
    gui.window->editorCommands().openEditor(QStringLiteral("LARGO.O01"), false);
    ScriptSelection(gui, {111, 121, 502, 401});
    const QString pdf = gui.dir.filePath(QStringLiteral("largo.pdf"));
    gui.services.printFiles.push_back(pdf);
    gui.window->onCommand(cmd::kPrint);

    const QList<PdfWord> words = FirstPageWords(pdftotext, pdf);
    const auto nth = [&](const QString& text, int n) {
      for (const PdfWord& w : words)
        if (w.text == text && n-- == 0) return w;
      return PdfWord{};
    };
    const PdfWord obLast = nth(QStringLiteral("40."), 0);
    const PdfWord title = nth(QStringLiteral("Módulo"), 1);
    const PdfWord pbFirst = nth(QStringLiteral("1."), 1);
    const QString where = QStringLiteral("OB line 40 %1-%2, PB title %3-%4, PB line 1 %5-%6")
                              .arg(obLast.top).arg(obLast.bottom).arg(title.top)
                              .arg(title.bottom).arg(pbFirst.top).arg(pbFirst.bottom);
    QVERIFY2(!obLast.text.isEmpty() && !title.text.isEmpty() && !pbFirst.text.isEmpty(),
             qPrintable(where));
    QVERIFY2(obLast.bottom <= title.top && title.bottom <= pbFirst.top, qPrintable(where));
  }

 private:
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

ORVEX_GUI_TEST(BlockDialogsTest);

}  // namespace orvex::test

#include "block_dialogs_test.moc"
