#include "engine/timers.h"

namespace orvex {

void TimeBaseTick(PlcMemory& mem) { (void)mem; }

uint8_t TimerOutput(const TimerRecord& timer) {
  (void)timer;
  return 0;
}

void ResetTimer(PlcMemory& mem, int number) {
  (void)mem;
  (void)number;
}

void SetCounter(PlcMemory& mem, int number) {
  (void)mem;
  (void)number;
}

void ResetCounter(PlcMemory& mem, int number) {
  (void)mem;
  (void)number;
}

}  // namespace orvex
