// The parsed blocks of the program: one BlockRecord per block, found by type letter
// and number, and the per-type directory that the selection dialogs list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blocks/block_type.h"
#include "blocks/code.h"
#include "blocks/label_table.h"
#include "blocks/parameters.h"
#include "blocks/statement_line.h"
#include "blocks/straight_code.h"

namespace orvex {

// "OB", "PB", "FB", "SB" or "DB" for O, P, F, S, D; empty for other letters.
std::string BlockTypeName(char typeLetter);

class BlockRecord {
 public:
  BlockRecord(char type, int16_t number, std::vector<StatementLine> lines);

  char Type() const { return type_; }
  int16_t Number() const { return number_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line n, 1-based.
  const StatementLine& Line(int n) const { return lines_[static_cast<size_t>(n - 1)]; }
  const Code& LineCode(int n) const { return code_[static_cast<size_t>(n - 1)]; }
  // The straight forms of the lines, in line order (line 1 first); empty for a
  // block without lines.
  const StraightCode* StraightLines() const { return straight_.data(); }
  const std::vector<StatementLine>& Lines() const { return lines_; }

  // Counts the lines labelled exactly `label` (with its colon): more than one sets
  // errorCode 13; none gives 0 and errorCode 14. Answers the first such line.
  int FindLabel(std::string_view label, uint8_t& errorCode) const {
    return labels_.Find(label, errorCode);
  }
  // The breakpoint flag of line n, kept with its decoded form: set from the
  // ";@" marker, changed by the step window. Lines outside the block are
  // ignored.
  bool Breakpoint(int n) const { return n >= 1 && n <= LineCount() && code_[static_cast<size_t>(n - 1)].breakpoint; }
  void SetBreakpoint(int n, bool flag);
  // Sends every statement down the path that checks its operand at run time, as
  // if decoding had found none in reach: what the direct path must equal, for
  // the checks that run a program both ways.
  void DropDirectOperands() {
    for (Code& c : code_) c.direct = 0;
    // Nor does any line run straight on: the plain path runs every statement.
    for (StraightCode& s : straight_) s = StraightCode{};
  }

  // The FB header and the calls with parameter lines (blocks/parameters.h).
  const BlockParameters& Parameters() const { return parameters_; }

 private:
  char type_;
  int16_t number_;
  std::vector<StatementLine> lines_;
  BlockParameters parameters_;
  LabelTable labels_;
  std::vector<Code> code_;
  std::vector<StraightCode> straight_;
};

struct DirectoryEntry {
  int16_t number = -1;
  int16_t selected = 0;
};

struct DirectoryColumn {
  static constexpr int kEntries = 64;
  std::array<DirectoryEntry, kEntries> entries{};
  int16_t page = 0;
  int16_t count = 0;
};

// Four columns, OB, PB, FB and DB; sequence blocks are never listed.
struct BlockDirectory {
  std::array<DirectoryColumn, kDirectoryColumns> columns{};

  static int ColumnOf(char typeLetter);  // -1 for S and unknown letters
  void Clear();
  // Adds the number to the type's column unless it is listed or the column is full.
  void Add(char typeLetter, int16_t number);
};

class BlockStore {
 public:
  BlockStore();

  // Replaces the record of the same type and number in place, else appends it and
  // lists it in the directory. The store keeps the record at a stable address
  // until it is replaced or the store is destroyed.
  const BlockRecord& Register(std::unique_ptr<BlockRecord> record);
  bool Exists(char type, int number) const { return Find(type, number) != nullptr; }
  const BlockRecord* Find(char type, int number) const;
  BlockRecord* Find(char type, int number);
  void SetBreakpoint(char type, int number, int line, bool flag);

  BlockDirectory& Directory() { return directory_; }
  const BlockDirectory& Directory() const { return directory_; }
  const std::vector<std::unique_ptr<BlockRecord>>& Blocks() const { return blocks_; }

 private:
  static int Slot(char type);
  std::vector<std::unique_ptr<BlockRecord>> blocks_;
  std::vector<std::unique_ptr<BlockRecord>> retired_;
  // Constant-time lookup for calls: [type slot][number & 0xFF].
  std::array<std::array<BlockRecord*, 256>, kBlockTypeCount> index_{};
  BlockDirectory directory_;
};

}  // namespace orvex
