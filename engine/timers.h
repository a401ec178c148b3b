// Timers and counters outside the statements that run them: the time-base tick,
// the output bits the bit queries read, loading a timer or counter from Accu1,
// and the timer and counter parts of the set and reset statements.
#pragma once

#include <cstdint>

#include "memory/operand.h"
#include "memory/plc_memory.h"

namespace orvex {

// Advances every timer of the list by one 50 ms tick. The caller ticks only while
// the simulation has a timer list (from switch-on to switch-off).
void TimeBaseTick(PlcMemory& mem);
// Whether TimeBaseTick would change anything: a timer that runs, or one that
// stopped and still keeps its count.
bool TimeBaseTickMatters(const PlcMemory& mem);

// The bit that U T n and its siblings read; a missing timer gives 0.
uint8_t TimerOutput(const TimerRecord& timer);
inline uint8_t TimerOutput(const PlcMemory& mem, int number) {
  const TimerRecord* t = mem.timerList.Find(number);
  return t ? TimerOutput(*t) : 0;
}
inline uint8_t CounterOutput(const CounterRecord& counter) { return counter.value > 0 ? 1 : 0; }

// Loads the timer from Accu1 (time base in bits 12..15, three BCD digits below;
// a digit above 9 loads 0) and sets it Running. A time base above 3 sets error 1
// and leaves the record untouched.
bool StartTimer(PlcMemory& mem, TimerRecord& timer);

// R T n, S Z n and R Z n after the bit statements' common steps; the number has
// been range-checked by the caller. All three act on the current Rlo.
void ResetTimer(PlcMemory& mem, int number);
void SetCounter(PlcMemory& mem, int number);
void ResetCounter(PlcMemory& mem, int number);

// The counter value that a BCD word in Accu1 stands for, correcting nibbles above
// 9 as a decimal adjustment would (0x00FF gives 165). A word that still holds such
// a nibble after three corrections sets error 15; the last result is kept.
int16_t CounterValueFromBcd(PlcMemory& mem, uint16_t word);

}  // namespace orvex
