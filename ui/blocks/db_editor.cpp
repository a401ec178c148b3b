#include "ui/blocks/db_editor.h"

#include <QEvent>
#include <QMouseEvent>

#include "blocks/block_file.h"
#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/editor_frame.h"
#include "ui/blocks/update_db_dialog.h"
#include "ui/platform/services.h"

namespace orvex {

DbEditor::DbEditor(EditorFrame& frame, const QString& path, const QString& fileName)
    : FileEditor(frame, path, fileName, true),
      number_(SplitEditorFileName(fileName.toStdString()).number) {
  setObjectName(QStringLiteral("EditorDB"));
  edit()->viewport()->installEventFilter(this);
  edit()->installEventFilter(this);
}

// The text is data to look at: keys and the left button never reach the edit
// control, so that neither moves the caret, selects or types; the caret stays
// where the breakpoint commands put it. A double click opens the words.
bool DbEditor::eventFilter(QObject* watched, QEvent* event) {
  const auto leftButton = [event] {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton || (mouse->buttons() & Qt::LeftButton);
  };
  if (watched == edit()->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonDblClick:
        openUpdateDialog();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        if (leftButton()) return true;
        break;
      default:
        break;
    }
  } else if (watched == edit()) {
    switch (event->type()) {
      // Left unaccepted, a shortcut override lets the menu's shortcuts act.
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::InputMethod:
        return true;
      default:
        break;
    }
  }
  return FileEditor::eventFilter(watched, event);
}

void DbEditor::openUpdateDialog() {
  UpdateDbDialog dialog(frame_.simulation(), frame_.services(), number_, this);
  frame_.services().execDialog(dialog);
}

}  // namespace orvex
