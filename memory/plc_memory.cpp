/*
 * Changes the state of the simulated controller: the timer and data block tables, the resets and
 * the access to data words. Both tables pair their records with a lookup by number, which has to
 * change together with them. Statements reach data words through currentDb and leave an error code
 * on failure, while PeekDataWord and PokeDataWord take the block number and touch neither.
 */
#include "memory/plc_memory.h"

#include <algorithm>

namespace orvex {

void TimerList::Store(const TimerRecord& record) {
  if (record.number < 0 || record.number >= kSize) return;
  // A number already present is overwritten without being counted again.
  if (!present_[record.number]) {
    present_[record.number] = true;
    ++count_;
  }
  records_[record.number] = record;
}

void TimerList::Clear() {
  present_.fill(false);
  count_ = 0;
}

void DataBlockList::Create(int number, int wordCount) {
  if (!Indexed(number) || Exists(number)) return;
  DataBlock block;
  block.number = static_cast<int16_t>(number);
  // A negative word count gives an empty block, in which no word number is valid.
  block.words.assign(static_cast<size_t>(std::max(wordCount, 0)), 0);
  // May move the blocks in memory, so pointers from Find must not be kept across it.
  blocks_.push_back(std::move(block));
  index_[static_cast<size_t>(number)] = static_cast<uint16_t>(blocks_.size());
}

void DataBlockList::Delete(int number) {
  if (!Exists(number)) return;
  std::erase_if(blocks_, [number](const DataBlock& b) { return b.number == number; });
  // The blocks behind the deleted one move up: with 5, 9 and 12, deleting 9 takes the entry of 12
  // from 3 to 2.
  index_.fill(0);
  for (size_t i = 0; i < blocks_.size(); ++i)
    index_[static_cast<size_t>(blocks_[i].number)] = static_cast<uint16_t>(i + 1);
}

void DataBlockList::Clear() {
  blocks_.clear();
  index_.fill(0);
}

void PlcMemory::ResetCommon() {
  firstQuery = 1;
  loadRequired = true;
  rlo = 1;
  accu1 = 0;
  accu2 = 0;
  // Clears the 128 live bytes and leaves the shadow copies above them.
  std::fill_n(inputImage.begin(), kShadowOffset, 0);
  std::fill_n(outputImage.begin(), kShadowOffset, 0);
  timeBaseTicks = {1, 2, 20, 200};
  errorCode = 0;
  errorStop = false;
}

void PlcMemory::ResetForRun() {
  ResetCommon();
  std::fill(flagArea.begin() + 64, flagArea.end(), 0);
  std::fill(counterTable.begin() + 8, counterTable.end(), CounterRecord{});
}

void PlcMemory::ResetAll() {
  ResetCommon();
  flagArea.fill(0);
  counterTable.fill(CounterRecord{});
}

// On success errorCode keeps its earlier value.
int16_t* PlcMemory::CurrentDataWord(int n) {
  DataBlock* block = dataBlockList.Find(currentDb);
  if (!block) {
    errorCode = kErrNoDataBlock;
    return nullptr;
  }
  if (n < 0 || static_cast<size_t>(n) >= block->words.size()) {
    errorCode = kErrDataRange;
    return nullptr;
  }
  return &block->words[static_cast<size_t>(n)];
}

// On failure value is left unchanged.
bool PlcMemory::ReadDataWord(int n, int16_t& value) {
  const int16_t* word = CurrentDataWord(n);
  if (word) value = *word;
  return word != nullptr;
}

bool PlcMemory::WriteDataWord(int n, int16_t value) {
  int16_t* word = CurrentDataWord(n);
  if (word) *word = value;
  return word != nullptr;
}

bool PlcMemory::PeekDataWord(int db, int n, int16_t& value) const {
  const DataBlock* block = dataBlockList.Find(db);
  if (!block || n < 0 || static_cast<size_t>(n) >= block->words.size()) return false;
  value = block->words[static_cast<size_t>(n)];
  return true;
}

bool PlcMemory::PokeDataWord(int db, int n, int16_t value) {
  DataBlock* block = dataBlockList.Find(db);
  if (!block || n < 0 || static_cast<size_t>(n) >= block->words.size()) return false;
  block->words[static_cast<size_t>(n)] = value;
  return true;
}

}  // namespace orvex
