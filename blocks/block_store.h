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

namespace orvex {

// "OB", "PB", "FB", "SB" or "DB" for O, P, F, S, D; empty for other letters.
std::string BlockTypeName(char typeLetter);

// What a layer above derives from a block's decoded lines and keeps with the
// block: the engine's straight forms (engine/straight_code.h). The block owns
// it, drops it with its lines and tells it when a line's breakpoint changes.
class DerivedLines {
 public:
  virtual ~DerivedLines() = default;
  // Line `index` (0-based) of `codes` changed its breakpoint.
  virtual void BreakpointChanged(const std::vector<Code>& codes, size_t index) = 0;
};

class BlockRecord {
 public:
  BlockRecord(char type, int16_t number, std::vector<StatementLine> lines);

  char Type() const { return type_; }
  int16_t Number() const { return number_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line n, 1-based.
  const StatementLine& Line(int n) const { return lines_[static_cast<size_t>(n - 1)]; }
  const Code& LineCode(int n) const { return code_[static_cast<size_t>(n - 1)]; }
  const std::vector<Code>& Codes() const { return code_; }
  // The derived lines, attached by the layer that derives them when it first
  // needs them; null before. Attaching to a const record is safe where running
  // it is: only the thread that runs the block reads them.
  DerivedLines* Derived() const { return derived_.get(); }
  void Attach(std::unique_ptr<DerivedLines> derived) const { derived_ = std::move(derived); }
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
    directDropped_ = true;
    derived_.reset();
  }
  bool DirectOperandsDropped() const { return directDropped_; }

  // The FB header and the calls with parameter lines (blocks/parameters.h).
  const BlockParameters& Parameters() const { return parameters_; }

 private:
  char type_;
  int16_t number_;
  std::vector<StatementLine> lines_;
  BlockParameters parameters_;
  LabelTable labels_;
  std::vector<Code> code_;
  bool directDropped_ = false;
  mutable std::unique_ptr<DerivedLines> derived_;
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
