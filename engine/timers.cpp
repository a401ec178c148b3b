/*
 * Counts timers down on the 50 ms tick, loads timers and counters from BCD words in Accu1, and
 * derives the timer output bits. StartTimer fills in the count and the Running state but leaves
 * the running flag alone; Tick clears the counts of a record whose flag is 0, so the flag must be
 * set as well for time to pass. When the count reaches 0, Tick moves the state to Elapsed, which
 * TimerOutput reads according to the timer's kind.
 */
#include "engine/timers.h"

#include <algorithm>

namespace orvex {

namespace {

// Time base 0 counts 10 ms units: five of them pass in one 50 ms tick.
constexpr int kUnitsPerTickBase0 = 5;

void Tick(TimerRecord& t, const std::array<int, 4>& ticksPerUnit) {
  if (!t.running) {
    t.subTicks = 0;
    t.value = 0;
    t.ticksLeft = 0;
    return;
  }
  // Base 0 units are shorter than a tick, so the count drops by five at a time and is held at 0:
  // 12 goes to 7, 2, 0. ticksLeft, loaded as 12 / 5 = 2, reaches -1 on that third tick and ends
  // the countdown.
  if (t.timeBase == 0) {
    if (t.ticksLeft >= 0) {
      --t.ticksLeft;
      t.value = static_cast<int16_t>(std::max(t.value - kUnitsPerTickBase0, 0));
      if (t.value == 0) t.state = TimerState::Elapsed;
    }
    return;
  }
  if (t.value > 0) {
    t.state = TimerState::Running;
    // The other bases lose one unit per ticksPerUnit ticks; the mask keeps the index within the
    // four entries.
    if (++t.subTicks == ticksPerUnit[t.timeBase & 3]) {
      --t.value;
      t.subTicks = 0;
    }
  }
  if (t.value == 0) t.state = TimerState::Elapsed;
}

bool HasLetter(uint16_t word) {
  for (int shift = 0; shift < 16; shift += 4)
    if (((word >> shift) & 0xF) > 9) return true;
  return false;
}

// The four hexadecimal digits read as a decimal number; 0 when one is a letter.
int16_t DecimalOfDigits(uint16_t word) {
  if (HasLetter(word)) return 0;
  return static_cast<int16_t>(((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 +
                              ((word >> 4) & 0xF) * 10 + (word & 0xF));
}

}  // namespace

void TimeBaseTick(PlcMemory& mem) {
  mem.timerList.ForEach([&mem](TimerRecord& t) { Tick(t, mem.timeBaseTicks); });
}

bool TimeBaseTickMatters(const PlcMemory& mem) {
  if (!mem.timerListExists || mem.timerList.Empty()) return false;
  for (int n = 0; n < TimerList::kSize; ++n) {
    const TimerRecord* t = mem.timerList.Find(n);
    // A stopped timer whose counts are 0 would only get the same zeros again.
    if (t && (t->running || t->subTicks != 0 || t->value != 0 || t->ticksLeft != 0)) return true;
  }
  return false;
}

uint8_t TimerOutput(const TimerRecord& timer) {
  switch (timer.kind) {
    case TimerKind::Pulse:
    case TimerKind::ExtendedPulse:
      return timer.state == TimerState::Running;
    case TimerKind::OnDelay:
      return timer.state == TimerState::Elapsed && timer.startEdge;
    case TimerKind::OffDelay:
      return timer.state == TimerState::Running || timer.startEdge;
    case TimerKind::RetentiveOnDelay:
      return timer.state == TimerState::Elapsed;
    case TimerKind::None:
      break;
  }
  return 0;
}

bool StartTimer(PlcMemory& mem, TimerRecord& timer) {
  const auto word = static_cast<uint16_t>(mem.accu1);
  const int timeBase = word >> 12;
  if (timeBase > 3) {
    mem.errorCode = kErrSyntax;
    return false;
  }
  const int hundreds = (word >> 8) & 0xF;
  const int tens = (word >> 4) & 0xF;
  const int units = word & 0xF;
  const bool decimal = hundreds <= 9 && tens <= 9 && units <= 9;
  timer.value = static_cast<int16_t>(decimal ? hundreds * 100 + tens * 10 + units : 0);
  timer.timeBase = static_cast<uint8_t>(timeBase);
  timer.subTicks = 0;
  timer.state = TimerState::Running;
  timer.ticksLeft = static_cast<int16_t>(timer.value / kUnitsPerTickBase0);
  return true;
}

void ResetTimer(PlcMemory& mem, int number) {
  TimerRecord* t = mem.timerList.Find(number);
  if (!t || !mem.rlo) return;
  t->value = 0;
  // With the flag at 0, the next tick also clears subTicks and ticksLeft.
  t->running = 0;
  t->enableEdge = 0;
  // A retentive on-delay keeps its output until reset; the other kinds keep an
  // Elapsed state, which their start condition still governs.
  if (t->state == TimerState::Running || t->kind == TimerKind::RetentiveOnDelay) t->state = TimerState::Idle;
}

int16_t CounterValueFromBcd(PlcMemory& mem, uint16_t word) {
  int16_t value = DecimalOfDigits(word);
  uint16_t adjusted = word;
  int attempts = 1;
  // Each pass adds 6 to every nibble above 9 and lets the carry move up: 0x009A becomes 0x00A0,
  // then 0x0100, which reads as 100.
  while (HasLetter(adjusted) && attempts < 4) {
    unsigned carry = 0;
    for (int shift = 0; shift < 16; shift += 4)
      if (((adjusted >> shift) & 0xF) > 9) carry += 6u << shift;
    adjusted = static_cast<uint16_t>(adjusted + carry);
    value = DecimalOfDigits(adjusted);
    ++attempts;
  }
  if (attempts == 4) mem.errorCode = kErrBcd;
  return value;
}

void SetCounter(PlcMemory& mem, int number) {
  CounterRecord& c = mem.counterTable[static_cast<size_t>(number)];
  if (!mem.rlo) {
    c.setEdge = 0;
    return;
  }
  // A held Rlo loads the counter once; Rlo must fall to 0 before the next load.
  if (c.setEdge) return;
  c.value = CounterValueFromBcd(mem, static_cast<uint16_t>(mem.accu1));
  c.setEdge = 1;
}

void ResetCounter(PlcMemory& mem, int number) {
  // setEdge is kept, so a set condition still held at 1 does not reload the value after the reset.
  if (mem.rlo) mem.counterTable[static_cast<size_t>(number)].value = 0;
}

}  // namespace orvex
