// The program editor: one child window over one block file. Its title names the
// block and the caret's line ("MOTOR : OB 1 / 3"); it saves through the file
// service, asks before a modified text is closed, finds and replaces, and sets
// and clears breakpoint markers (";@") in comments.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "ui/platform/command_target.h"
#include "ui/platform/services.h"

class QMdiSubWindow;

namespace orvex {

class BlockTextEdit;
class EditorFrame;
class StatementHighlighter;

class FileEditor : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  // path: where the file is read and written; fileName: the name the window
  // shows and the block it holds ("MOTOR.O01"). A missing or unreadable file
  // gives an empty editor; the first save creates it.
  FileEditor(EditorFrame& frame, const QString& path, const QString& fileName, bool readOnly = false);
  ~FileEditor() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;
  bool isEditor() const override { return true; }
  virtual bool isDataBlockEditor() const { return false; }

  const QString& fileName() const { return fileName_; }
  const QString& path() const { return path_; }
  bool isModified() const;
  void setModified(bool modified);
  // The text as a block file holds it: Windows-1252, CR LF after each line.
  std::string textBytes() const;
  // Replaces the whole text (the parse's rewrite); the modified flag stays.
  void replaceText(const std::string& bytes);
  // Selects the 0-based text line and shows it.
  void showLine(int textLine);
  BlockTextEdit* edit() const { return edit_; }

  // The save question; false when the user cancels (or a wanted save failed).
  // answeredNo tells whether the text was given up with No.
  bool askToSave(bool* answeredNo = nullptr);
  // Commands 24333 and 24334; false when nothing was written that should be.
  bool save();
  bool saveAs();

 Q_SIGNALS:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  EditorFrame& frame_;

 private:
  void readFile();
  bool writeFile(const QString& path);
  void showCaretLine();
  void caretMoved();
  void toggleBreakpoint();
  void clearBreakpoints();
  // file_editor_search.cpp
  void find(bool replace);
  void findNext();
  bool runSearch();
  void notFound();

  QString path_;
  QString fileName_;
  QString caption_;
  bool readOnly_;
  bool newFile_ = true;
  int lastShownLine_ = -1;
  BlockTextEdit* edit_;
  StatementHighlighter* highlighter_;
  FindRequest lastSearch_;
  bool searched_ = false;
  bool lastWasReplace_ = false;
};

}  // namespace orvex
