/*
 * Holds one block file in a text widget and carries out loading, editing, breakpoint marking and
 * saving. The file side uses Windows-1252 bytes with CRLF line ends, the widget Unicode with
 * single newlines; readFile() and replaceText() convert inward, textBytes() outward. The
 * document's modified flag is the record of unsaved work: save() and closing consult it, and a
 * successful write clears it. The window title follows the caret's line through the kCaretLine
 * command.
 */
#include "ui/blocks/file_editor.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QVBoxLayout>

#include "blocks/codepage.h"
#include "editing/editor_lines.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/editor_frame.h"
#include "ui/blocks/statement_highlighter.h"
#include "platform/host.h"
#include "platform/file_service.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {

QString FromBytes(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
std::string ToBytes(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

FileEditor::FileEditor(EditorFrame& frame, const QString& path, const QString& fileName,
                       bool readOnly)
    : frame_(frame),
      path_(path),
      fileName_(fileName),
      readOnly_(readOnly),
      edit_(new BlockTextEdit(this)) {
  setObjectName(QStringLiteral("FileEditor"));
  // Closing deletes the editor, so pointers to it, such as those from EditorCommands::editors(),
  // end with its window.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  edit_->setReadOnly(readOnly_);
  // Read-only editors stay plain: their text is data, not statements.
  highlighter_ = readOnly_ ? nullptr : new StatementHighlighter(edit_->document());
  caption_ = fileName_.isEmpty() ? QStringLiteral("(SinTitulo)") : fileName_;
  if (!path_.isEmpty()) readFile();
  // Only an editor without a path counts as new. One whose path names a file not yet on disk saves
  // straight to that path without asking for a name.
  newFile_ = path_.isEmpty();
  edit_->setFont(frame_.editorFont());
  caption_ = QString::fromStdString(EditorTitle(caption_.toStdString()));
  setWindowTitle(caption_);
  showCaretLine();
  // Connected last, so the cursor moves made while loading do not reach caretMoved().
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, &FileEditor::caretMoved);
  // Focus given to the editor window passes on to the text, so typing works as soon as the window
  // is activated.
  setFocusProxy(edit_);
}

FileEditor::~FileEditor() = default;

void FileEditor::readFile() {
  const std::optional<std::string> bytes = FileService::Current().Read(FsPath(path_));
  // A file that is missing or cannot be read leaves the editor empty, with no message.
  if (!bytes) return;
  QString text = FromBytes(*bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  edit_->setPlainText(text);
  edit_->document()->setModified(false);
  edit_->moveCursor(QTextCursor::Start);
}

bool FileEditor::isModified() const { return edit_->document()->isModified(); }
void FileEditor::setModified(bool modified) { edit_->document()->setModified(modified); }

std::string FileEditor::textBytes() const {
  QString text = edit_->toPlainText();
  // The reverse of the replacement in readFile(): "A\nB" goes out as "A\r\nB".
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return ToBytes(text);
}

void FileEditor::replaceText(const std::string& bytes) {
  const bool modified = isModified();
  QString text = FromBytes(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Replacing through a cursor keeps the undo history, which setPlainText() would discard.
  QTextCursor cursor(edit_->document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  edit_->moveCursor(QTextCursor::Start);
  // The insertion marks the document as modified; a text that was clean before goes back to clean,
  // and one with unsaved edits stays modified.
  if (!modified) setModified(false);
}

void FileEditor::showLine(int textLine) {
  const QTextBlock block = edit_->document()->findBlockByNumber(textLine);
  // Line numbers count from 0; a negative one or one past the end gives an invalid block and
  // changes nothing.
  if (!block.isValid()) return;
  // Selected from its end back to its start: the caret stands at the start, so
  // the view shows the line from its label column on.
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
}

// The caret line shown in the title, as command 800 asks.
void FileEditor::showCaretLine() {
  lastShownLine_ = edit_->textCursor().blockNumber();
  caption_ = QString::fromStdString(CaretLineTitle(caption_.toStdString(), lastShownLine_));
  setWindowTitle(caption_);
}

// Moves within a line leave the title alone. Read-only editors return at once, so their title is
// not updated by caret moves.
void FileEditor::caretMoved() {
  if (readOnly_) return;
  if (edit_->textCursor().blockNumber() != lastShownLine_) handleCommand(cmd::kCaretLine);
}

bool FileEditor::handleCommand(int number) {
  switch (number) {
    case cmd::kSave:
      save();
      return true;
    case cmd::kSaveAs:
      saveAs();
      return true;
    case cmd::kCut:
      edit_->cut();
      return true;
    case cmd::kCopy:
      edit_->copy();
      return true;
    case cmd::kPaste:
      edit_->paste();
      return true;
    case cmd::kDelete:
      // A text cursor edits the document directly and ignores the widget's read-only setting, so
      // the check has to be made here.
      if (!readOnly_) edit_->textCursor().removeSelectedText();
      return true;
    case cmd::kClearAll:
      // clear() also works regardless of the read-only setting, hence the same check.
      if (!readOnly_) edit_->clear();
      return true;
    case cmd::kUndo:
      edit_->undo();
      return true;
    case cmd::kFind:
      find(false);
      return true;
    case cmd::kReplace:
      find(true);
      return true;
    case cmd::kFindNext:
      findNext();
      return true;
    case cmd::kBreakpoint:
      toggleBreakpoint();
      return true;
    case cmd::kClearBreakpoints:
      clearBreakpoints();
      return true;
    case cmd::kCaretLine:
      showCaretLine();
      return true;
    default:
      return false;
  }
}

// kCaretLine is handled by handleCommand() but gets no state here, as caretMoved() sends it
// directly.
std::optional<CommandState> FileEditor::commandState(int number) const {
  switch (number) {
    case cmd::kSave:
    case cmd::kSaveAs:
    case cmd::kCut:
    case cmd::kCopy:
    case cmd::kPaste:
    case cmd::kDelete:
    case cmd::kClearAll:
    case cmd::kUndo:
    case cmd::kFind:
    case cmd::kReplace:
    case cmd::kFindNext:
    case cmd::kBreakpoint:
    case cmd::kClearBreakpoints:
      return CommandState{};
    default:
      return std::nullopt;
  }
}

// Works in read-only editors too, since the line is replaced through a cursor on the document and
// not by typing.
void FileEditor::toggleBreakpoint() {
  QTextCursor cursor = edit_->textCursor();
  const QTextBlock block = cursor.block();
  const QString line =
      FromBytes(ToggleBreakpointText(ToBytes(block.text())));
  cursor.setPosition(block.position());
  // Selects the line's text without its line separator: a line of 12 characters at position 40 is
  // selected from 40 to 52, so the replacement does not join it to the next line.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(line);
  cursor.setPosition(block.position());
  edit_->setTextCursor(cursor);
}

void FileEditor::clearBreakpoints() {
  QTextCursor cursor(edit_->document());
  // Groups the replacements into one undo step, so a single undo brings all the removed markers
  // back.
  cursor.beginEditBlock();
  for (QTextBlock block = edit_->document()->firstBlock(); block.isValid(); block = block.next()) {
    const std::string before = ToBytes(block.text());
    const std::string after = ClearBreakpointText(before);
    if (after == before) continue;
    cursor.setPosition(block.position());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(FromBytes(after));
  }
  cursor.endEditBlock();
  // Every line is written back, so the text counts as changed even without markers.
  setModified(true);
}

// True means the caller may go on: the text was unchanged, was saved, or may be dropped.
bool FileEditor::askToSave(bool* answeredNo) {
  if (!isModified()) return true;
  const QString text =
      fileName_.isEmpty()
          ? QStringLiteral("Archivo SinTítulo ha sido cambiado. ¿Guardar?")
          : QStringLiteral("Archivo \"%1\" ha cambiado. ¿Guardar?").arg(fileName_);
  const int answer = frame_.services().messageBox(this, text, QStringLiteral("Archivo Cambiado"),
                                                  mb::kYesNoCancel | mb::kIconQuestion);
  if (answer == mb::kIdCancel) return false;
  // A save that fails or is cancelled in the file dialog counts as a refusal, so the text is not
  // lost.
  if (answer == mb::kIdYes && !save()) return false;
  // Written only on this path; after an early return the caller's variable keeps its old value, so
  // it must be initialised beforehand.
  if (answeredNo) *answeredNo = answer != mb::kIdYes;
  setModified(false);
  return true;
}

bool FileEditor::save() {
  // An unchanged text is not written again and counts as saved.
  if (!isModified()) return true;
  if (newFile_) return saveAs();
  return writeFile(path_);
}

bool FileEditor::saveAs() {
  // Serves both as the name suggested in the dialog and as the place where the chosen path comes
  // back.
  QString chosen = path_.isEmpty() ? fileName_ : path_;
  if (!frame_.services().saveFile(this, QStringLiteral("File Save As"),
                                 {QStringLiteral("Todos los archivos (*)")}, chosen))
    return false;
  // The path and name change only after the write has succeeded, so a failure leaves the editor
  // attached to its old file.
  if (!writeFile(chosen)) return false;
  path_ = chosen;
  fileName_ = QFileInfo(chosen).fileName();
  // The block part of the title is not rebuilt; the caret line follows again
  // at the next line change.
  caption_ = fileName_;
  setWindowTitle(caption_);
  // No line has the number -1, so the next caret move in an editable text puts the line back in
  // the title.
  lastShownLine_ = -1;
  return true;
}

// Written whole through the file service: a temporary file renamed over the old
// one. A failure is reported and the old file and the text stay as they were.
bool FileEditor::writeFile(const QString& path) {
  const WriteResult result = FileService::Current().Write(FsPath(path), textBytes());
  if (!result) {
    frame_.services().messageBox(
        this,
        QStringLiteral("No se pudo guardar \"%1\"\r\n%2")
            .arg(QFileInfo(path).fileName(), QString::fromStdString(result.reason)),
        QStringLiteral("Archivo Cambiado"), mb::kOk | mb::kIconStop);
    return false;
  }
  setModified(false);
  // From here on save() writes to the path directly instead of going through saveAs().
  newFile_ = false;
  return true;
}

void FileEditor::closeEvent(QCloseEvent* event) {
  if (!askToSave()) {
    // An ignored event keeps the window open and closed() is not emitted.
    event->ignore();
    return;
  }
  event->accept();
  Q_EMIT closed();
}

}  // namespace orvex
