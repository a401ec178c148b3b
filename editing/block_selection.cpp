#include "editing/block_selection.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/block_type.h"
#include "blocks/statement_line.h"

namespace orvex {

char ColumnTypeLetter(int column) { return BlockTypeOfColumn(column & 3)->letter; }

const DirectoryEntry* BlockSelection::Shown(int column, int row) const {
  const DirectoryColumn& c = directory_.columns[static_cast<size_t>(column)];
  const int index = c.page * kRows + row;
  if (index < 0 || index >= c.count || index >= DirectoryColumn::kEntries) return nullptr;
  const DirectoryEntry& entry = c.entries[static_cast<size_t>(index)];
  return entry.number == -1 ? nullptr : &entry;
}

std::string BlockSelection::RowText(int column, int row) const {
  const DirectoryEntry* entry = Shown(column, row);
  if (!entry) return " --- ";
  std::string number = std::to_string(entry->number);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return BlockTypeName(ColumnTypeLetter(column)) + number;
}

bool BlockSelection::RowChecked(int column, int row) const {
  const DirectoryEntry* entry = Shown(column, row);
  return entry && entry->selected != 0;
}

void BlockSelection::ClickRow(int column, int row) {
  if (auto* entry = const_cast<DirectoryEntry*>(Shown(column, row)))
    entry->selected = entry->selected ? 0 : 1;
}

bool BlockSelection::PageUp(int column) {
  DirectoryColumn& c = directory_.columns[static_cast<size_t>(column)];
  if (c.page <= 0) return false;
  --c.page;
  return true;
}

bool BlockSelection::PageDown(int column) {
  DirectoryColumn& c = directory_.columns[static_cast<size_t>(column)];
  const int pages = (c.count + kRows - 1) / kRows;
  if (c.page >= pages - 1) return false;
  ++c.page;
  return true;
}

void BlockSelection::SelectColumn(int column) {
  DirectoryColumn& c = directory_.columns[static_cast<size_t>(column)];
  for (int i = 0; i < c.count && i < DirectoryColumn::kEntries; ++i)
    c.entries[static_cast<size_t>(i)].selected = 1;
}

bool BlockSelection::AnySelected() const {
  for (const DirectoryColumn& c : directory_.columns)
    for (int i = 0; i < c.count && i < DirectoryColumn::kEntries; ++i)
      if (c.entries[static_cast<size_t>(i)].selected) return true;
  return false;
}

BlockDirectory ProgramFileDirectory(const std::filesystem::path& dir, std::string_view programName) {
  BlockDirectory directory;
  directory.Clear();
  if (programName.empty()) return directory;
  const std::string program = UpperAscii(programName);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.empty() || name[0] == '.' || !it->is_regular_file(typeError)) continue;
    names.push_back(UpperAscii(name));
  }
  // Sorted, so that every run lists the blocks in the same order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(0, dot) != program) continue;
    const std::optional<BlockId> id = BlockIdFromFileName(name);
    const int column = id ? BlockDirectory::ColumnOf(id->type) : -1;
    if (column < 0) continue;
    DirectoryColumn& c = directory.columns[static_cast<size_t>(column)];
    if (c.count >= DirectoryColumn::kEntries) continue;
    c.entries[static_cast<size_t>(c.count)].number = static_cast<int16_t>(id->number);
    ++c.count;
  }
  return directory;
}

}  // namespace orvex
