// The complete state of the simulated controller: operand areas, registers, the
// interpreter's position and stacks, and the flags that drive the simulation.
// One instance exists for the whole program; everything that reads or writes an
// operand takes it by reference.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex {

class BlockRecord;
struct CallSite;

// Statement error numbers (platform/errors.def); the texts live in ErrorText
// (interpreter.h).
enum ErrorNumber : uint8_t {
  kErrNone = 0,
#define ORVEX_ERROR(name, number, text) kErr##name = number,
#include "platform/errors.def"
#undef ORVEX_ERROR
};

// Where an operand area's values live (memory/operand_areas.def).
enum class Storage : uint8_t { None, Input, Output, Flags, Timers, Counters, DataBlock };

enum class TimerState : uint8_t { Idle = 0, Elapsed = 1, Running = 2 };

struct CounterRecord {
  int16_t value = 0;
  uint8_t downEdge = 0;
  uint8_t upEdge = 0;
  uint8_t setEdge = 0;
};

// The start operation that created a timer. The values are the letters of the
// operations (SI, SV, SE, SS, SA), as test output shows them.
enum class TimerKind : char {
  None = 0,
  Pulse = 'I',
  ExtendedPulse = 'V',
  OnDelay = 'E',
  RetentiveOnDelay = 'S',
  OffDelay = 'A',
};

struct TimerRecord {
  int16_t number = 0;
  TimerKind kind = TimerKind::None;
  int16_t value = 0;
  int16_t ticksLeft = 0;
  uint8_t timeBase = 0;
  int16_t subTicks = 0;
  uint8_t enableEdge = 0;
  uint8_t running = 0;
  uint8_t startEdge = 0;
  TimerState state = TimerState::Idle;
};

// The started timers, at most one record per number, in a table indexed by number
// so that the engine finds a timer in constant time. The list has no meaningful
// order; the time-base tick walks it by number.
class TimerList {
 public:
  static constexpr int kSize = 128;

  const TimerRecord* Find(int number) const {
    return number >= 0 && number < kSize && present_[number] ? &records_[number] : nullptr;
  }
  TimerRecord* Find(int number) {
    return number >= 0 && number < kSize && present_[number] ? &records_[number] : nullptr;
  }
  // Replaces the record with the same number, or adds it.
  void Store(const TimerRecord& record);
  void Clear();
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }

  template <typename F>
  void ForEach(F&& f) {
    if (count_ == 0) return;
    for (int n = 0; n < kSize; ++n)
      if (present_[n]) f(records_[n]);
  }

 private:
  std::array<TimerRecord, kSize> records_{};
  std::array<bool, kSize> present_{};
  int count_ = 0;
};

struct DataBlock {
  int16_t number = 0;
  std::vector<int16_t> words;
};

// Data blocks survive switching the simulation on and off. A block is found by
// its number in constant time: data-word statements look it up every time.
class DataBlockList {
 public:
  static constexpr int kNumbers = 256;  // DB 0..255

  bool Exists(int number) const { return Find(number) != nullptr; }
  const DataBlock* Find(int number) const {
    return Indexed(number) && index_[static_cast<size_t>(number)] ? &blocks_[index_[static_cast<size_t>(number)] - 1u] : nullptr;
  }
  DataBlock* Find(int number) {
    return const_cast<DataBlock*>(static_cast<const DataBlockList*>(this)->Find(number));
  }
  // Does nothing when a block with that number exists or the number is outside
  // 0..255.
  void Create(int number, int wordCount);
  // Does nothing when the block is absent.
  void Delete(int number);
  void Clear();
  // In the order of creation.
  const std::vector<DataBlock>& Blocks() const { return blocks_; }

 private:
  static bool Indexed(int number) { return number >= 0 && number < kNumbers; }
  std::vector<DataBlock> blocks_;
  std::array<uint16_t, kNumbers> index_{};  // position + 1 in blocks_, 0 when absent
};

// What an entry of the bracket stack stands for: an open bracket "U(" or "O(",
// or an "O" whose AND group no query has resolved yet.
enum class NestingKind : uint8_t { OpenAnd, OpenOr, PendingOr };

struct NestingEntry {
  NestingKind kind = NestingKind::OpenAnd;
  uint8_t savedRlo = 0;
};

struct CallFrame {
  char blockType = 0;
  uint8_t blockNumber = 0;
  int32_t returnLine = 0;
  int16_t savedDb = 0;
  // The parameter lines of the call, for the formal operands of the FB called;
  // null for a call without them.
  const CallSite* parameters = nullptr;
};

struct PlcMemory {
  static constexpr int kImageBytes = 256;  // 128 live bytes + 128 shadow bytes
  static constexpr int kShadowOffset = 128;
  static constexpr int kFlagBytes = 256;
  static constexpr int kCounters = 128;
  // Generous bounds on the stacks: no real program comes near them, and a runaway
  // bracket or recursion is reported instead of eating memory.
  static constexpr size_t kMaxNesting = 1024;
  static constexpr size_t kMaxCallDepth = 1024;

  std::array<uint8_t, kImageBytes> inputImage{};
  std::array<uint8_t, kImageBytes> outputImage{};
  std::array<uint8_t, kFlagBytes> flagArea{};
  std::array<CounterRecord, kCounters> counterTable{};
  TimerList timerList;
  bool timerListExists = false;
  DataBlockList dataBlockList;
  std::array<int, 4> timeBaseTicks{1, 2, 20, 200};

  int16_t accu1 = 0;
  int16_t accu2 = 0;
  uint8_t rlo = 0;
  uint8_t firstQuery = 0;
  uint8_t scanBit = 0;
  uint8_t cc1 = 0;
  uint8_t cc0 = 0;
  uint8_t ov = 0;
  int16_t currentDb = 0;
  uint8_t indirectPending = 0;
  uint8_t indirectLow = 0;
  uint8_t indirectHigh = 0;

  std::vector<NestingEntry> nestingStack;
  std::vector<CallFrame> callStack;

  const BlockRecord* currentBlock = nullptr;
  // Lines are counted in 32 bits: a block may hold more lines than a 16-bit
  // counter reaches.
  int32_t currentLine = 0;
  int32_t resumeLine = 1;
  uint8_t errorCode = 0;
  bool currentBreak = false;
  bool simulationRunning = false;
  bool loadRequired = true;
  bool errorStop = false;
  bool stepMode = false;
  bool stepHalt = false;
  bool stepExecuted = true;
  bool runRequested = false;
  bool rackOpen = false;

  // Switch-on with a program load: flags MB 0..63 and counters Z 0..7 are kept.
  void ResetForRun();
  // The same, but every flag and counter is cleared.
  void ResetAll();

  // Data word n of CurrentDb; sets errorCode 7 or 6 and answers false on failure.
  bool ReadDataWord(int n, int16_t& value);
  bool WriteDataWord(int n, int16_t value);
  // For readers outside a statement (status cells, forcing, item publishing):
  // data word n of block db, leaving CurrentDb and errorCode as they were.
  bool PeekDataWord(int db, int n, int16_t& value) const;
  bool PokeDataWord(int db, int n, int16_t value);

  uint16_t InputWord(int n) const { return Word(inputImage, n); }
  uint16_t OutputWord(int n) const { return Word(outputImage, n); }
  uint16_t FlagWord(int n) const { return Word(flagArea, n); }

  template <size_t N>
  static uint16_t Word(const std::array<uint8_t, N>& area, int n) {
    return static_cast<uint16_t>((area[n] << 8) | area[n + 1]);
  }
  template <size_t N>
  static void SetWord(std::array<uint8_t, N>& area, int n, uint16_t value) {
    area[n] = static_cast<uint8_t>(value >> 8);
    area[n + 1] = static_cast<uint8_t>(value);
  }

 private:
  void ResetCommon();
  // Word n of CurrentDb, or null after setting errorCode 7 or 6.
  int16_t* CurrentDataWord(int n);
};

inline bool TestBit(uint8_t byte, int bit) { return (byte >> bit) & 1; }
inline void WriteBit(uint8_t& byte, int bit, int value) {
  if (value)
    byte = static_cast<uint8_t>(byte | (1u << bit));
  else
    byte = static_cast<uint8_t>(byte & ~(1u << bit));
}

}  // namespace orvex
