// The selection of the block dialogs "AbrirDlg" and "ImpreDlg": four columns
// (OB, PB, FB, DB) of five rows each over a working copy of a BlockDirectory,
// with paging, row toggling and whole-column selection. The dialogs draw what
// this model says and forward the user's clicks to it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "blocks/block_store.h"

namespace orvex {

class BlockSelection {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 5;

  explicit BlockSelection(const BlockDirectory& directory) : directory_(directory) {}

  // "OB  1", "PB 10", "DB255"; " --- " for a row without entry.
  std::string RowText(int column, int row) const;
  bool RowChecked(int column, int row) const;
  // Inverts the entry shown in the row; a row without entry does nothing.
  void ClickRow(int column, int row);
  // False (the dialog beeps) when the column cannot page that way.
  bool PageUp(int column);
  bool PageDown(int column);
  // Every listed entry of the column selected.
  void SelectColumn(int column);
  bool AnySelected() const;

  const BlockDirectory& Directory() const { return directory_; }

 private:
  const DirectoryEntry* Shown(int column, int row) const;

  BlockDirectory directory_;
};

// The column type letters O, P, F, D.
char ColumnTypeLetter(int column);

// The directory of the open command: every block file of programName in dir
// (type O, P, F or D, names compared upper-cased) in directory order, without
// a duplicate check; a column lists at most 64 blocks.
BlockDirectory ProgramFileDirectory(const std::filesystem::path& dir, std::string_view programName);

}  // namespace orvex
