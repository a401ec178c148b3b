/*
 * Carries out the frame-level editor commands and the calls made on the open editors as a group.
 * No separate list of editors is kept: lookups walk the MDI area's sub-windows and cast their
 * widgets to FileEditor, so a closed editor drops out by itself. Creating and opening blocks both
 * end in openEditor(), which finds the file, places the window and refreshes the menus. Closing
 * everything first puts the save question to all editors, and printing parses the program into a
 * block store from which a dialog picks the blocks.
 */
#include "ui/blocks/editor_commands.h"

#include <QDate>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

#include "blocks/block_file.h"
#include "editing/block_selection.h"
#include "editing/editor_lines.h"
#include "editing/print_layout.h"
#include "ui/blocks/create_db_dialog.h"
#include "ui/blocks/db_editor.h"
#include "ui/blocks/editor_frame.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/file_editor.h"
#include "ui/blocks/new_block_dialog.h"
#include "ui/blocks/printer_device.h"
#include "ui/blocks/selection_dialog.h"
#include "simulation/simulation.h"
#include "ui/platform/commands.h"
#include "ui/platform/pictures.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {

QString PathText(const std::filesystem::path& path) {
  return QFile::decodeName(path.string().c_str());
}

}  // namespace

EditorCommands::EditorCommands(EditorFrame& frame) : frame_(frame) {}

namespace {

// The commands an editor window carries out itself (Archivo, Edición and the
// breakpoint commands of Simulación).
constexpr int kEditorWindowCommands[] = {
    cmd::kSave,    cmd::kSaveAs, cmd::kCut,      cmd::kCopy,     cmd::kPaste,
    cmd::kDelete,  cmd::kClearAll, cmd::kUndo,   cmd::kFind,     cmd::kReplace,
    cmd::kFindNext, cmd::kBreakpoint, cmd::kClearBreakpoints,
};

// Numbers outside the table are not passed on to an inactive editor, even one that
// FileEditor::handleCommand() knows, such as kCaretLine.
bool IsEditorWindowCommand(int number) {
  for (int n : kEditorWindowCommands)
    if (n == number) return true;
  return false;
}

}  // namespace

bool EditorCommands::handleCommand(int number) {
  switch (number) {
    case cmd::kNew:
      newBlock();
      return true;
    case cmd::kOpen:
      openBlocks();
      return true;
    case cmd::kPrint:
      print();
      return true;
    default:
      break;
  }
  // Reached only when the active child is no editor (the rack, a status
  // window): the editor last active carries the command out.
  if (!IsEditorWindowCommand(number)) return false;
  FileEditor* editor = lastActiveEditor();
  // With no editor open the result is false, so the command counts as not handled.
  return editor && editor->handleCommand(number);
}

// An empty optional means this target does not answer for the command. The cases mirror
// handleCommand(), so a command added to one needs its counterpart in the other.
std::optional<CommandState> EditorCommands::commandState(int number) const {
  switch (number) {
    case cmd::kNew:
    case cmd::kOpen:
    case cmd::kPrint:
      return CommandState{};
    default:
      break;
  }
  if (!IsEditorWindowCommand(number)) return std::nullopt;
  // With no editor open nobody answers, and the item is greyed.
  FileEditor* editor = lastActiveEditor();
  if (!editor) return std::nullopt;
  return editor->commandState(number);
}

FileEditor* EditorCommands::lastActiveEditor() const {
  // Activation order runs from the oldest to the most recent window, hence the backward walk. If a
  // program editor, a DB editor and then the rack were activated, the rack is skipped and the DB
  // editor is returned.
  const QList<QMdiSubWindow*> windows =
      frame_.mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = windows.crbegin(); it != windows.crend(); ++it)
    if (auto* editor = qobject_cast<FileEditor*>((*it)->widget())) return editor;
  return nullptr;
}

// The list is a snapshot of plain pointers. The MDI windows hold the editors, so an entry must not
// be used after its editor has closed.
QList<FileEditor*> EditorCommands::editors() const {
  QList<FileEditor*> list;
  for (QMdiSubWindow* window : frame_.mdiArea()->subWindowList())
    if (auto* editor = qobject_cast<FileEditor*>(window->widget())) list.append(editor);
  return list;
}

QMdiSubWindow* EditorCommands::subWindowOf(const FileEditor* editor) const {
  for (QMdiSubWindow* window : frame_.mdiArea()->subWindowList())
    if (window->widget() == editor) return window;
  return nullptr;
}

FileEditor* EditorCommands::findEditor(const QString& fileName) const {
  for (FileEditor* editor : editors())
    if (editor->fileName().compare(fileName, Qt::CaseInsensitive) == 0) return editor;
  return nullptr;
}

// Data-block editors are left out, so only program text is handed over, as Windows-1252 bytes with
// CRLF line ends.
std::vector<EditorText> EditorCommands::editorTexts() const {
  std::vector<EditorText> texts;
  for (FileEditor* editor : editors())
    if (!editor->isDataBlockEditor())
      texts.push_back({QFile::encodeName(editor->fileName()).toStdString(), editor->textBytes()});
  return texts;
}

int EditorCommands::editorCount() const { return static_cast<int>(editors().size()); }

void EditorCommands::minimizeEditors() {
  for (FileEditor* editor : editors())
    if (!editor->isDataBlockEditor())
      if (QMdiSubWindow* window = subWindowOf(editor)) window->showMinimized();
}

// The name must match exactly, letter case included, unlike in findEditor(). decodeName() undoes
// the encodeName() of editorTexts(). When no open program editor has the name, nothing happens.
void EditorCommands::setEditorText(const std::string& fileName, const std::string& text) {
  const QString name = QFile::decodeName(fileName.c_str());
  for (FileEditor* editor : editors())
    if (!editor->isDataBlockEditor() && editor->fileName() == name) editor->replaceText(text);
}

void EditorCommands::applyEditorFont(const QFont& font) {
  for (FileEditor* editor : editors()) editor->edit()->setFont(font);
}

// After an error report: the block's editor, opened when needed, shows the line
// with its statement selected.
void EditorCommands::showStatementLine(char blockType, int blockNumber, int line) {
  const QString name = QString::fromStdString(
      BlockFileName(frame_.simulation().ProgramName(), blockType, blockNumber));
  FileEditor* editor = findEditor(name);
  if (!editor) editor = openEditor(name, blockType == 'D');
  if (!editor) return;
  std::vector<std::string> lines = SplitLines(editor->textBytes());
  // The min() makes resize() only ever shorten a line; a bare resize() would pad short lines with
  // null characters.
  for (std::string& l : lines) l.resize(std::min(l.size(), kMaxLineLength));
  // The statement number becomes a line index in the editor's text. A negative result means there
  // is no such line; the editor is then brought forward without a selection.
  const int textLine = TextLineOfStatement(lines, line);
  if (QMdiSubWindow* window = subWindowOf(editor)) {
    if (window->isMinimized()) window->showNormal();
    frame_.mdiArea()->setActiveSubWindow(window);
  }
  if (textLine >= 0) editor->showLine(textLine);
}

FileEditor* EditorCommands::openEditor(const QString& fileName, bool dataBlock) {
  const Simulation& simulation = frame_.simulation();
  const std::string name = QFile::encodeName(fileName).toStdString();
  const std::optional<std::filesystem::path> found = FindFileNoCase(simulation.Directory(), name);
  // A file that is not found still gets a path under the requested name, so the editor opens empty
  // and saving a change creates the file there.
  const QString path = PathText(found ? *found : simulation.Directory() / name);
  FileEditor* editor = dataBlock ? new DbEditor(frame_, path, fileName)
                                 : new FileEditor(frame_, path, fileName);
  QMdiSubWindow* window = frame_.mdiArea()->addSubWindow(editor);
  window->setWindowIcon(NamedIcon(dataBlock ? QStringLiteral("DBICON") : QStringLiteral("FILEICON")));
  // Room for a screenful of statements: half the frame's width, two thirds of
  // its height, within what the frame has.
  const QSize room = frame_.mdiArea()->viewport()->size();
  // An area of 1200 by 900 gives a window of 600 by 600, while one 500 wide gives 320, not 250.
  // The inner qMax() keeps the upper bound from falling below the lower one when the area is
  // smaller than the minimum, as qBound() requires.
  window->resize(qBound(320, room.width() / 2, qMax(320, room.width())),
                 qBound(240, room.height() * 2 / 3, qMax(240, room.height())));
  // Closing deletes the editor, so this is where the menus learn of it. Naming this object as the
  // context drops the connection if it is destroyed first.
  connect(editor, &QObject::destroyed, this, [this] { frame_.updateMenus(); });
  editor->show();
  // With no free spot big enough, the area puts a new window below the others,
  // out of sight; it is kept inside the area.
  const QPoint at = window->pos();
  // In an area 1000 wide, a window 500 wide placed at 800 moves to 500. A window larger than the
  // area goes to 0, so its top left corner stays visible.
  window->move(qBound(0, at.x(), qMax(0, room.width() - window->width())),
               qBound(0, at.y(), qMax(0, room.height() - window->height())));
  frame_.mdiArea()->setActiveSubWindow(window);
  frame_.updateMenus();
  return editor;
}

bool EditorCommands::askAllToSave() {
  // A refusal after an earlier "No" puts the earlier text's modified flag back,
  // so that a later close still asks and nothing typed is lost.
  QList<FileEditor*> answeredNo;
  for (FileEditor* editor : editors()) {
    bool no = false;
    // askToSave() clears the modified flag on a "No" as well, so the close that follows does not
    // ask a second time. That is why the flags have to be put back when a later editor refuses.
    if (!editor->askToSave(&no)) {
      for (FileEditor* e : answeredNo) e->setModified(true);
      return false;
    }
    if (no) answeredNo.append(editor);
  }
  return true;
}

bool EditorCommands::closeAllChildren() {
  if (!askAllToSave()) return false;
  // Every editor is unmodified by now, so its closeEvent() passes without a question.
  frame_.mdiArea()->closeAllSubWindows();
  frame_.updateMenus();
  // Any child window that still refuses to close stays in the list and makes the result false.
  return frame_.mdiArea()->subWindowList().isEmpty();
}

void EditorCommands::newBlock() {
  Simulation& simulation = frame_.simulation();
  // The current program's name is offered only while an editor is open; otherwise the dialog
  // starts with an empty name.
  const QString program =
      editorCount() > 0 ? QString::fromStdString(simulation.ProgramName()) : QString();
  NewBlockDialog dialog(frame_.services(), program, frame_.frameWidget());
  if (frame_.services().execDialog(dialog) != QDialog::Accepted) return;
  const QString fileName = dialog.fileName();
  // The program name is the part before the first dot: "PLANTA.X" gives "PLANTA". Without a dot
  // indexOf() returns -1 and left() returns the whole name.
  const std::string base = fileName.left(fileName.indexOf(QLatin1Char('.'))).toStdString();
  if (base != simulation.ProgramName()) {
    closeAllChildren();
    simulation.ChooseProgram(ProgramChoice{simulation.Directory(), base});
  }
  if (dialog.typeLetter() != 'D') {
    openEditor(fileName, false);
    return;
  }
  // A data block is first created in memory; cancelling this dialog opens no editor.
  CreateDbDialog create(simulation, frame_.services(), dialog.number(), frame_.frameWidget());
  if (frame_.services().execDialog(create) != QDialog::Accepted) return;
  FileEditor* editor = openEditor(fileName, true);
  // An existing DB file is parsed as an editor is: into the loaded blocks when
  // there are any, and its text shown in the column layout.
  if (QFile::exists(editor->path())) {
    // replaceText() keeps the unmodified state of the freshly read file, so the new layout alone
    // does not bring up the save question on closing.
    editor->replaceText(simulation.ParseEditorText(QFile::encodeName(fileName).toStdString(),
                                                   editor->textBytes()));
  }
}

void EditorCommands::openBlocks() {
  Simulation& simulation = frame_.simulation();
  // Only the choice of another program goes round again, with the directory read anew; every other
  // outcome leaves the function.
  for (;;) {
    if (!simulation.AskForProgram(ProgramAsk::UnlessEditorsOrRackOpen)) return;
    const BlockDirectory directory =
        ProgramFileDirectory(simulation.Directory(), simulation.ProgramName());
    SelectionDialog dialog(SelectionDialog::Kind::Open, frame_.services(),
                           QString::fromStdString(simulation.ProgramName()), directory, {}, frame_.frameWidget());
    const int result = frame_.services().execDialog(dialog);
    if (result == SelectionDialog::kOtherProgram) {
      closeAllChildren();
      continue;
    }
    if (result != QDialog::Accepted) return;
    const BlockDirectory& chosen = dialog.selection().Directory();
    for (int k = 0; k < BlockSelection::kColumns; ++k) {
      const DirectoryColumn& column = chosen.columns[static_cast<size_t>(k)];
      // Only the first count entries of a column are looked at.
      for (int i = 0; i < column.count; ++i) {
        const DirectoryEntry& entry = column.entries[static_cast<size_t>(i)];
        if (!entry.selected) continue;
        const QString name = QString::fromStdString(
            BlockFileName(simulation.ProgramName(), ColumnTypeLetter(k), entry.number));
        // A block that already has an editor is passed over, so its unsaved text stays untouched
        // and no second window opens on the file. Column 3 is opened with the data-block editor.
        if (!findEditor(name)) openEditor(name, k == 3);
      }
    }
    return;
  }
}

void EditorCommands::print() {
  if (editorCount() == 0) return;
  Simulation& simulation = frame_.simulation();
  PrintOptions options;
  // Without a loaded program the blocks are parsed into a store of this command.
  std::unique_ptr<BlockStore> own;
  BlockStore* store = simulation.Store();
  if (!store) {
    own = std::make_unique<BlockStore>();
    store = own.get();
  }
  // Drops the entries of earlier use, including the selection that a previous print wrote back
  // into a loaded store.
  store->Directory().Clear();
  simulation.ParseProgramInto(*store);
  SelectionDialog dialog(SelectionDialog::Kind::Print, frame_.services(),
                         QString::fromStdString(simulation.ProgramName()), store->Directory(),
                         options, frame_.frameWidget());
  if (frame_.services().execDialog(dialog) != QDialog::Accepted) return;
  // PrintBlocks() is given the store's own directory, so the user's selection must be copied there
  // before printing.
  store->Directory() = dialog.selection().Directory();
  options = dialog.options();
  QPrinter printer(QPrinter::HighResolution);
  if (!frame_.services().choosePrinter(frame_.frameWidget(), printer)) return;
  // Set only after the last dialog that can cancel, and cleared before the error box, so no early
  // return can leave the wait cursor on.
  frame_.services().setWaitCursor(true);
  PrinterDevice device(printer);
  const QDate today = QDate::currentDate();
  const bool printed = PrintBlocks(device, *store, store->Directory(), simulation.ProgramName(),
                                   options, {today.day(), today.month(), today.year()},
                                   simulation.Parsing());
  frame_.services().setWaitCursor(false);
  if (!printed)
    frame_.services().messageBox(frame_.frameWidget(), QStringLiteral("No se pudo imprimir."),
                                QStringLiteral("ERROR"), mb::kOk | mb::kIconStop);
}

}  // namespace orvex
