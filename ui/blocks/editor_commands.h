// The frame-level commands of the block editors: new block (24331), open blocks
// (24332) and print (103); the editor window's own commands while another child
// (the rack, a status window) is active, for the editor last active; and the
// host calls the core makes to the editors:
// their texts and count at switch-on, minimising them, the parse's rewrite and
// the line of a failed statement.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "platform/host.h"
#include "ui/platform/command_target.h"

class QMdiSubWindow;

namespace orvex {

class FileEditor;
class EditorFrame;

class EditorCommands : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  explicit EditorCommands(EditorFrame& frame);

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  // Host
  std::vector<EditorText> editorTexts() const;
  int editorCount() const;
  void minimizeEditors();
  void setEditorText(const std::string& fileName, const std::string& text);
  void showStatementLine(char blockType, int blockNumber, int line);
  // The new editor font ("&Fuentes") in every open editor, at once.
  void applyEditorFont(const QFont& font);

  // The open program and data-block editors, in window order.
  QList<FileEditor*> editors() const;
  // The editor most recently active, or null when none is open.
  FileEditor* lastActiveEditor() const;
  // The editor of that file name (letter case ignored), or null.
  FileEditor* findEditor(const QString& fileName) const;
  // Opens an editor on a file of the program's folder: a data-block editor for
  // a DB file name, else a program editor.
  FileEditor* openEditor(const QString& fileName, bool dataBlock);
  // Asks every changed editor the save question; false when one is cancelled
  // (or its save failed), and then every text keeps its modified flag.
  bool askAllToSave();
  // Asks every editor the save question, then closes every child window; when
  // one refuses, none closes. False then.
  bool closeAllChildren();

  void newBlock();
  void openBlocks();
  void print();

 private:
  QMdiSubWindow* subWindowOf(const FileEditor* editor) const;

  EditorFrame& frame_;
};

}  // namespace orvex
