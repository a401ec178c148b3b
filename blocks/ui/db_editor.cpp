/*
 * Editor for a data block file whose block number comes from the file name. A double click in the
 * text opens the update dialog for that block.
 */
#include "blocks/ui/db_editor.h"

#include <QEvent>

#include "blocks/block_file.h"
#include "blocks/ui/block_text_edit.h"
#include "blocks/ui/editor_frame.h"
#include "blocks/ui/update_db_dialog.h"
#include "platform/ui/services.h"

namespace orvex {

DbEditor::DbEditor(EditorFrame& frame, const QString& path, const QString& fileName)
    : FileEditor(frame, path, fileName, true),
      number_(SplitEditorFileName(fileName.toStdString()).number) {
  setObjectName(QStringLiteral("EditorDB"));
  // Mouse events over the text go to the viewport, not to the edit control itself.
  edit()->viewport()->installEventFilter(this);
}

bool DbEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    openUpdateDialog();
    // Consuming the event keeps the double click from also selecting a word.
    return true;
  }
  return FileEditor::eventFilter(watched, event);
}

void DbEditor::openUpdateDialog() {
  UpdateDbDialog dialog(frame_.simulation(), frame_.services(), number_, this);
  frame_.services().execDialog(dialog);
}

}  // namespace orvex
