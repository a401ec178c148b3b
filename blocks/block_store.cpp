/*
 * Decodes a block's lines once, when its record is built, and keeps the records findable by type
 * letter and number. Register hands a record to blocks_, which owns it, and enters a raw pointer
 * in index_ for Find, so both must change together. The directory is a separate list of numbers
 * that lookups never consult.
 */
#include "blocks/block_store.h"

#include "blocks/decode.h"

namespace orvex {

std::string BlockTypeName(char typeLetter) {
  const BlockTypeInfo* t = BlockTypeOfLetter(typeLetter);
  return t ? std::string(t->name) : std::string();
}

// The members initialise in the order the class declares them, and each step reads earlier ones:
// parameters_ needs lines_, labels_ needs both. Reordering the declarations would read unbuilt
// members.
BlockRecord::BlockRecord(char type, int16_t number, std::vector<StatementLine> lines)
    : type_(type),
      number_(number),
      lines_(std::move(lines)),
      parameters_(ReadParameters(type_, lines_)),
      labels_(lines_, parameters_.notStatements) {
  code_.reserve(lines_.size());
  for (const StatementLine& line : lines_) code_.push_back(DecodeLine(line, labels_));
  ApplyParameters(parameters_, lines_, code_);
}

void BlockRecord::SetBreakpoint(int n, bool flag) {
  if (n < 1 || n > LineCount()) return;
  // Set before derived_ is told, because BreakpointChanged is handed code_ and must find the new
  // flag there.
  code_[static_cast<size_t>(n - 1)].breakpoint = flag;
  // A line with a breakpoint stops the run of straight lines it stood in.
  if (derived_) derived_->BreakpointChanged(code_, static_cast<size_t>(n - 1));
}

int BlockDirectory::ColumnOf(char typeLetter) {
  const BlockTypeInfo* t = BlockTypeOfLetter(typeLetter);
  return t ? t->directoryColumn : -1;
}

void BlockDirectory::Clear() {
  for (DirectoryColumn& column : columns) column = DirectoryColumn{};
}

void BlockDirectory::Add(char typeLetter, int16_t number) {
  const int c = ColumnOf(typeLetter);
  if (c < 0) return;
  DirectoryColumn& column = columns[static_cast<size_t>(c)];
  for (int i = 0; i < column.count; ++i)
    if (column.entries[static_cast<size_t>(i)].number == number) return;
  // A 65th number goes unlisted, yet its block stays registered and Find still reaches it.
  if (column.count >= DirectoryColumn::kEntries) return;
  column.entries[static_cast<size_t>(column.count)] = DirectoryEntry{number, 0};
  ++column.count;
}

BlockStore::BlockStore() { directory_.Clear(); }

int BlockStore::Slot(char type) { return TypeIndexOfLetter(type); }

const BlockRecord& BlockStore::Register(std::unique_ptr<BlockRecord> record) {
  const char type = record->Type();
  const int number = record->Number();
  // Taken before the move empties record; index_ and the return value need it.
  BlockRecord* raw = record.get();
  bool replaced = false;
  for (auto& existing : blocks_) {
    if (existing->Type() == type && existing->Number() == number) {
      // The engine may still hold the old record as its current block; keep it
      // alive with the store instead of leaving that reference dangling.
      retired_.push_back(std::move(existing));
      // The new record takes over the old one's position, so the order of Blocks() stays.
      existing = std::move(record);
      replaced = true;
      break;
    }
  }
  if (!replaced) {
    blocks_.push_back(std::move(record));
    directory_.Add(type, static_cast<int16_t>(number));
  }
  const int slot = Slot(type);
  if (slot >= 0 && number >= 0 && number <= 255)
    index_[static_cast<size_t>(slot)][static_cast<size_t>(number)] = raw;
  return *raw;
}

const BlockRecord* BlockStore::Find(char type, int number) const {
  const int slot = Slot(type);
  // OB 1 is index_[0][1]; an entry never registered is null. Other letters or numbers take the
  // scan below.
  if (slot >= 0 && number >= 0 && number <= 255)
    return index_[static_cast<size_t>(slot)][static_cast<size_t>(number)];
  for (const auto& b : blocks_)
    if (b->Type() == type && b->Number() == number) return b.get();
  return nullptr;
}

BlockRecord* BlockStore::Find(char type, int number) {
  return const_cast<BlockRecord*>(static_cast<const BlockStore*>(this)->Find(type, number));
}

void BlockStore::SetBreakpoint(char type, int number, int line, bool flag) {
  if (BlockRecord* b = Find(type, number)) b->SetBreakpoint(line, flag);
}

}  // namespace orvex
