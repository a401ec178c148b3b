// The data-block editor: a read-only program editor over a DB file whose double
// click opens the update dialog "ActualDB" on the block's words in memory.
#pragma once

#include "ui/blocks/file_editor.h"

namespace orvex {

class DbEditor : public FileEditor {
  Q_OBJECT

 public:
  DbEditor(EditorFrame& frame, const QString& path, const QString& fileName);

  bool isDataBlockEditor() const override { return true; }
  int dataBlockNumber() const { return number_; }
  // The update dialog, modal, owned by this window.
  void openUpdateDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int number_;
};

}  // namespace orvex
