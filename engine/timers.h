// Timers and counters outside the statements that run them: the time-base tick,
// the output bits the bit queries read, and the timer and counter parts of the
// set and reset statements.
#pragma once

#include <cstdint>

#include "engine/plc_memory.h"

namespace orvex {

// Advances every timer of the list by one 50 ms tick.
void TimeBaseTick(PlcMemory& mem);

// The bit that U T n and its siblings read; a missing timer gives 0.
uint8_t TimerOutput(const TimerRecord& timer);
inline uint8_t TimerOutput(const PlcMemory& mem, int number) {
  const TimerRecord* t = mem.timerList.Find(number);
  return t ? TimerOutput(*t) : 0;
}
inline uint8_t CounterOutput(const CounterRecord& counter) { return counter.value > 0 ? 1 : 0; }

// R T n, S Z n and R Z n after the bit statements' common steps; the number has
// been range-checked by the caller.
void ResetTimer(PlcMemory& mem, int number);
void SetCounter(PlcMemory& mem, int number);
void ResetCounter(PlcMemory& mem, int number);

}  // namespace orvex
