/*
 * Samples a set of lanes once per tick and answers what a lane read at one tick or over a range.
 * Sample pushes a reading into the lane's ring only when it changed; ValueAt and Changes then find
 * the reading in force by bisection, which works because the ticks pushed into a ring only rise.
 * The lanes share nextTick_, so their changes line up in time even when a lane was added late.
 */
#include "trace/trace.h"

#include <algorithm>

namespace orvex {

std::string TraceOperandName(const OperandRef& ref) {
  std::string name = std::string(OperandKindName(ref.kind)) + " " + std::to_string(ref.number);
  if (IsBitKind(ref.kind) || ref.kind == OperandKind::DW) name += "." + std::to_string(ref.third);
  return name;
}

// Free slots are filled first, then the buffer doubles from 16 up to capacity, and only at
// capacity is the oldest change lost. With the default history the sizes run 16, 32 and so on to
// 32768, then 36001.
void TraceRecorder::Ring::Push(const TraceChange& change, size_t capacity) {
  if (size_ < buffer_.size()) {
    buffer_[(head_ + size_) % buffer_.size()] = change;
    ++size_;
    return;
  }
  if (buffer_.size() < capacity) {
    // Unroll into a larger buffer, oldest first.
    std::vector<TraceChange> grown(std::min(capacity, std::max<size_t>(16, buffer_.size() * 2)));
    for (size_t i = 0; i < size_; ++i) grown[i] = (*this)[i];
    grown[size_] = change;
    buffer_ = std::move(grown);
    head_ = 0;
    ++size_;
    return;
  }
  // Full: the newest takes the oldest's place.
  buffer_[head_] = change;
  head_ = (head_ + 1) % buffer_.size();
}

std::optional<size_t> TraceRecorder::Ring::LastAtOrBefore(uint32_t tick) const {
  // The first change after tick, by bisection over the ring's order.
  size_t low = 0, high = size_;
  // Entries below low are at or before tick, entries from high on are later. With changes at ticks
  // 0, 5 and 9 and tick 7, low ends at 2 and the answer is index 1.
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if ((*this)[mid].tick <= tick)
      low = mid + 1;
    else
      high = mid;
  }
  if (low == 0) return std::nullopt;
  return low - 1;
}

TraceRecorder::TraceRecorder(uint32_t historyTicks) : history_(std::max<uint32_t>(historyTicks, 1)) {}

bool TraceRecorder::Start(const std::vector<OperandRef>& operands) {
  if (operands.size() > static_cast<size_t>(kTraceMaxLanes)) return false;
  lanes_.clear();
  for (const OperandRef& ref : operands) lanes_.push_back(Lane{ref, {}, {}, false, {}, {}});
  nextTick_ = 0;
  recording_ = true;
  return true;
}

bool TraceRecorder::AddLane(const OperandRef& ref) {
  if (LaneCount() >= kTraceMaxLanes) return false;
  lanes_.push_back(Lane{ref, {}, {}, false, {}, {}});
  recording_ = true;
  return true;
}

bool TraceRecorder::AddValueLane(std::string name, bool bit, std::function<int16_t()> read) {
  if (LaneCount() >= kTraceMaxLanes) return false;
  // The kind sets the lane's width and drawing. The value comes from read, which must hold a
  // callable, since Sample and LaneName know a value lane by it.
  const OperandRef ref{bit ? OperandKind::M : OperandKind::MW, 0, 0};
  lanes_.push_back(Lane{ref, {}, {}, false, std::move(name), std::move(read)});
  recording_ = true;
  return true;
}

std::string TraceRecorder::LaneName(int lane) const {
  const Lane& l = lanes_[static_cast<size_t>(lane)];
  return l.read ? l.name : TraceOperandName(l.ref);
}

void TraceRecorder::RemoveLane(int index) {
  if (index < 0 || index >= LaneCount()) return;
  // The lanes behind it move down one index.
  lanes_.erase(lanes_.begin() + index);
}

void TraceRecorder::Sample(const PlcMemory& mem) {
  if (!recording_) return;
  // A change per tick at most: history_ + 1 changes cover the window and the
  // reading in force at its start.
  const size_t capacity = static_cast<size_t>(history_) + 1;
  for (Lane& lane : lanes_) {
    const OperandValue read = lane.read ? OperandValue{lane.read(), 0, true} : ReadOperand(mem, lane.ref);
    const TraceValue v{read.value, static_cast<uint8_t>(read.extra), read.valid};
    if (lane.sampled && v == lane.last) continue;
    lane.changes.Push(TraceChange{nextTick_, v}, capacity);
    lane.last = v;
    lane.sampled = true;
  }
  // Counted before the listener runs, so that the listener finds the new sample inside the held
  // range.
  ++nextTick_;
  if (listener_) listener_();
}

uint32_t TraceRecorder::FirstTick() const { return nextTick_ > history_ ? nextTick_ - history_ : 0; }

TraceValue TraceRecorder::ValueAt(int lane, uint32_t tick) const {
  const Ring& ring = lanes_[static_cast<size_t>(lane)].changes;
  const std::optional<size_t> at = ring.LastAtOrBefore(tick);
  return at ? ring[*at].value : TraceValue{};
}

std::vector<TraceChange> TraceRecorder::Changes(int lane, uint32_t from, uint32_t to) const {
  std::vector<TraceChange> out;
  if (from >= to) return out;
  const Ring& ring = lanes_[static_cast<size_t>(lane)].changes;
  const std::optional<size_t> at = ring.LastAtOrBefore(from);
  const std::optional<size_t> last = ring.LastAtOrBefore(to - 1);
  out.reserve(last && at ? *last - *at + 1 : (last ? *last + 2 : 1));
  out.push_back(TraceChange{from, at ? ring[*at].value : TraceValue{}});
  // Starts behind the leading entry, so a change exactly at from is not given twice. With changes
  // at 0, 5 and 9, the range [3, 9) gives ticks 3 and 5.
  for (size_t i = at ? *at + 1 : 0; i < ring.Size() && ring[i].tick < to; ++i)
    out.push_back(ring[i]);
  return out;
}

}  // namespace orvex
