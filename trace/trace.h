// The timing-diagram recorder: chosen operands sampled after every engine tick,
// kept as the ticks at which they changed, for the diagram window and the VCD
// and SVG exports.
//
// Ticks are counted by the recorder itself: the first sample after Start() is
// tick 0, and every Sample() is the next tick, 50 ms of controller time later.
// A lane stores a change only when its reading (value, time base, validity)
// differs from the one before, so a bit that does not move costs nothing. Each
// lane is a ring of changes that never drops a change younger than the history
// window (30 minutes by default): at most one change per tick fits in a ring as
// long as the window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "memory/plc_memory.h"
#include "status/status_operand.h"

namespace orvex {

inline constexpr int kTraceMaxLanes = 32;
inline constexpr int kTraceTickMs = 50;
// 30 minutes of 50 ms ticks.
inline constexpr uint32_t kTraceDefaultHistory = 30 * 60 * 20;

// One reading of a lane, as ReadOperand gives it. extra is a timer's time base.
struct TraceValue {
  int16_t value = 0;
  uint8_t extra = 0;
  bool valid = false;
  bool operator==(const TraceValue&) const = default;
};

// From this tick on (until the next change) the lane reads value.
struct TraceChange {
  uint32_t tick = 0;
  TraceValue value;
};

// trace.cpp
// How the diagram and the exports name an operand: "E 0.0", "MW 10", "T 5",
// "DW 10.3" (bits and data words with their third field, the rest without).
std::string TraceOperandName(const OperandRef& ref);

class TraceRecorder {
 public:
  explicit TraceRecorder(uint32_t historyTicks = kTraceDefaultHistory);

  // Drops every lane and the history, and records the given operands from the
  // next sample on, which becomes tick 0. False, changing nothing, for more than
  // kTraceMaxLanes operands.
  bool Start(const std::vector<OperandRef>& operands);
  // Samples no more; the history stays for the exports until the next Start().
  void Stop() { recording_ = false; }
  bool Recording() const { return recording_; }

  // Adds a lane whose history starts with the next sample (before it the lane
  // reads invalid). False at kTraceMaxLanes lanes. Starts recording when the
  // recorder was stopped, keeping the other lanes' history.
  bool AddLane(const OperandRef& ref);
  // A lane that records what read answers at every sample instead of an
  // operand (a value outside the controller's memory, such as a process
  // scene's): a bit when bit is true, else a signed word, named `name` in the
  // diagram and the exports. Operand() answers M 0.0 or MW 0 for it, which
  // draws and dumps it as such. As AddLane otherwise.
  bool AddValueLane(std::string name, bool bit, std::function<int16_t()> read);
  void RemoveLane(int index);

  // Reads every lane and stores what changed, as tick NextTick(); then tells
  // the listener. Does nothing while stopped.
  void Sample(const PlcMemory& mem);
  // Called after every stored sample (the diagram window repaints).
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

  int LaneCount() const { return static_cast<int>(lanes_.size()); }
  const OperandRef& Operand(int lane) const { return lanes_[static_cast<size_t>(lane)].ref; }
  // The lane's name: its operand's (TraceOperandName) or a value lane's own.
  std::string LaneName(int lane) const;
  // The tick the next sample gets; 0 before the first one.
  uint32_t NextTick() const { return nextTick_; }
  // The ticks held: [FirstTick(), NextTick()). Empty when they are equal.
  uint32_t FirstTick() const;

  // The lane's reading at a tick of the held range (invalid before its first
  // sample).
  TraceValue ValueAt(int lane, uint32_t tick) const;
  // The changes of a lane inside [from, to), led by the reading in force at from
  // (with its tick raised to from), so that a caller can draw or write the range
  // from its first change to its last.
  std::vector<TraceChange> Changes(int lane, uint32_t from, uint32_t to) const;

 private:
  // A growing ring of changes, oldest first; once it holds `capacity` changes
  // the oldest is overwritten.
  class Ring {
   public:
    void Push(const TraceChange& change, size_t capacity);
    size_t Size() const { return size_; }
    const TraceChange& operator[](size_t i) const { return buffer_[(head_ + i) % buffer_.size()]; }
    // The index of the last change at or before tick; nullopt when all are later.
    std::optional<size_t> LastAtOrBefore(uint32_t tick) const;

   private:
    std::vector<TraceChange> buffer_;
    size_t head_ = 0;
    size_t size_ = 0;
  };

  struct Lane {
    OperandRef ref;
    Ring changes;
    TraceValue last;  // the latest reading, to compare with
    bool sampled = false;
    std::string name;                  // a value lane's
    std::function<int16_t()> read;     // a value lane's reader
  };

  uint32_t history_;
  std::vector<Lane> lanes_;
  uint32_t nextTick_ = 0;
  bool recording_ = false;
  std::function<void()> listener_;
};

}  // namespace orvex
