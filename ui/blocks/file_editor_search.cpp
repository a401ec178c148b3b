// Find, replace and find next of the program editor (commands 24326, 24327,
// 24328): forward from the caret, no wrap-around.
#include <QTextDocument>

#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/editor_frame.h"
#include "ui/blocks/file_editor.h"
#include "platform/host.h"
#include "ui/platform/services.h"

namespace orvex {

void FileEditor::find(bool replace) {
  FindRequest request = lastSearch_;
  const QString selected = edit_->textCursor().selectedText();
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) request.find = selected;
  if (!frame_.services().findText(this, replace, request) || request.find.isEmpty()) return;
  lastSearch_ = request;
  lastWasReplace_ = replace;
  searched_ = true;
  runSearch();
}

void FileEditor::findNext() {
  if (!searched_) {
    find(false);
    return;
  }
  runSearch();
}

void FileEditor::notFound() {
  frame_.services().messageBox(this, QStringLiteral("\"%1\" no encontrado.").arg(lastSearch_.find.left(60)),
                              QStringLiteral("Error de Búsqueda"), mb::kOk | mb::kIconExclamation);
}

// One hit, or with all occurrences every hit up to the end of the text. During a
// replace each hit may be asked about; Cancel stops. False when stopped.
bool FileEditor::runSearch() {
  const FindRequest& r = lastSearch_;
  const bool replacing = lastWasReplace_ && !readOnly_;
  const QTextDocument::FindFlags flags =
      r.caseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
  for (;;) {
    const QTextCursor hit = edit_->document()->find(r.find, edit_->textCursor(), flags);
    if (hit.isNull()) {
      if (!(replacing && r.allOccurrences)) notFound();
      return true;
    }
    edit_->setTextCursor(hit);
    if (!replacing) return true;
    bool replaceThis = true;
    if (r.promptOnReplace) {
      const int answer = frame_.services().messageBox(
          this, QStringLiteral("¿Reemplazar esta aparición?"), QStringLiteral("Buscar/Reemplazar"),
          mb::kYesNoCancel | mb::kIconQuestion);
      if (answer == mb::kIdCancel) return false;
      replaceThis = answer == mb::kIdYes;
    }
    if (replaceThis) {
      QTextCursor cursor = hit;
      cursor.insertText(r.replace);
      edit_->setTextCursor(cursor);
    }
    if (!r.allOccurrences) return true;
  }
}

}  // namespace orvex
