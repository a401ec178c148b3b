// Timers and counters: the five start operations, the enable FR, counting up and
// down, and the coded load LC.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"
#include "memory/operand_area.h"
#include "engine/timers.h"

namespace orvex {

inline constexpr int kLastTimer = InfoOf(Area::T).last;
inline constexpr int kLastCounter = InfoOf(Area::Z).last;
inline constexpr int kLastStartableTimer = kLastTimer - 1;  // queries, resets and loads reach the last

// The operand number of a timer or counter statement, range-checked against
// 0..last; false after an error.
inline bool NumberInRange(PlcMemory& m, const Code& c, int last, uint8_t rangeError, int& n) {
  if (!OperandNumber(m, c, n)) return false;
  if (n < 0 || n > last) {
    Fail(m, rangeError);
    return false;
  }
  return true;
}

// A start: the timer is loaded from Accu1 and its start edge noted. False when
// the time value is unusable; the caller then keeps the record as it was.
inline bool LoadAndStart(PlcMemory& m, TimerRecord& t) {
  if (!StartTimer(m, t)) return false;
  t.running = 1;
  t.startEdge = 1;
  return true;
}

// The common part of SI, SV, SE, SA and SS: the named timer, created with `kind` on
// its first start, goes through `rule` with the current Rlo. A rule stops at a
// failed start, so that the record stays as it was before the statement
// (StartTimer checks Accu1 before it changes anything).
template <typename Rule>
inline void ExecStart(PassContext& e, const Code& c, TimerKind kind, Rule rule) {
  PlcMemory& m = e.mem;
  // Unlike the assignments, a start does not resolve a pending "O".
  m.firstQuery = 1;
  if (c.area != Area::T || !c.hasAddress) return Fail(m, kErrSyntax);
  int n;
  if (!NumberInRange(m, c, kLastStartableTimer, kErrTimerRange, n)) return;
  TimerRecord* t = m.timerList.Find(n);
  if (!t) {
    TimerRecord fresh;
    fresh.number = static_cast<int16_t>(n);
    fresh.kind = kind;
    m.timerList.Store(fresh);
    t = m.timerList.Find(n);
  }
  rule(m, *t);
}

// Pulse: runs while Rlo stays 1, stops as soon as it falls.
inline void ExecSI(PassContext& e, const Code& c) {
  ExecStart(e, c, TimerKind::Pulse, [](PlcMemory& m, TimerRecord& t) {
    if (!m.rlo) {
      t.running = 0;
      t.startEdge = 0;
      t.state = TimerState::Idle;
    } else if (!t.startEdge) {
      LoadAndStart(m, t);
    }
  });
}

// Extended pulse: a rising Rlo starts it, and it runs its full time.
inline void ExecSV(PassContext& e, const Code& c) {
  ExecStart(e, c, TimerKind::ExtendedPulse, [](PlcMemory& m, TimerRecord& t) {
    if (!m.rlo)
      t.startEdge = 0;
    else if (!t.startEdge)
      LoadAndStart(m, t);
  });
}

// On-delay; an enable edge (FR) on an elapsed, stopped timer restarts it.
inline void ExecSE(PassContext& e, const Code& c) {
  ExecStart(e, c, TimerKind::OnDelay, [](PlcMemory& m, TimerRecord& t) {
    if (t.state == TimerState::Elapsed && t.enableEdge && !t.running && !LoadAndStart(m, t)) return;
    if (!m.rlo) {
      t.running = 0;
      t.startEdge = 0;
    } else if (!t.startEdge) {
      LoadAndStart(m, t);
    }
  });
}

// Off-delay: Rlo 1 latches the start condition, its fall starts the time.
inline void ExecSA(PassContext& e, const Code& c) {
  ExecStart(e, c, TimerKind::OffDelay, [](PlcMemory& m, TimerRecord& t) {
    if (m.rlo) {
      t.startEdge = 1;
    } else if (t.startEdge && StartTimer(m, t)) {
      t.running = 1;
      t.startEdge = 0;
    }
  });
}

// Retentive on-delay: once started it runs whatever Rlo does; only R T n clears
// its output.
inline void ExecSS(PassContext& e, const Code& c) {
  ExecStart(e, c, TimerKind::RetentiveOnDelay, [](PlcMemory& m, TimerRecord& t) {
    if (!m.rlo) {
      t.startEdge = 0;
      return;
    }
    if (!t.startEdge && t.state != TimerState::Elapsed && !LoadAndStart(m, t)) return;
    // After R T n with the start condition still 1, an enable edge starts it again.
    if (t.state == TimerState::Idle && t.enableEdge && !t.running) LoadAndStart(m, t);
  });
}

// FR T n: a rising enable clears the start edge, so that the next start with Rlo 1
// retriggers the timer (an off-delay gets its start condition latched instead).
// FR Z n: Rlo 1 clears the counter.
inline void ExecFR(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasBothTokens(c)) return Fail(m, kErrSyntax);
  m.firstQuery = 1;
  int n;
  if (c.area == Area::T) {
    if (!NumberInRange(m, c, kLastTimer, kErrTimerRange, n)) return;
    TimerRecord* t = m.timerList.Find(n);
    if (!t) return;
    if (m.rlo && !t->enableEdge) {
      const bool running = t->state == TimerState::Running;
      switch (t->kind) {
        case TimerKind::Pulse:
        case TimerKind::ExtendedPulse:
          t->startEdge = 0;
          break;
        case TimerKind::OnDelay:
          if (running || t->state == TimerState::Idle) t->startEdge = 0;
          break;
        case TimerKind::RetentiveOnDelay:
          if (running) t->startEdge = 0;
          break;
        case TimerKind::OffDelay:
          if (running) t->startEdge = 1;
          break;
        case TimerKind::None:
          break;
      }
    }
    t->enableEdge = m.rlo;
  } else if (c.area == Area::Z) {
    if (!NumberInRange(m, c, kLastCounter, kErrCounterRange, n)) return;
    if (m.rlo) m.counterTable[static_cast<size_t>(n)].value = 0;
  } else {
    Fail(m, kErrSyntax);
  }
}

// ZV and ZR: one count per rising edge of Rlo; up stops at 999, down at 0.
template <bool kUp>
inline void ExecCount(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  m.firstQuery = 1;
  if (PopPendingOr(m)) m.rlo = static_cast<uint8_t>(m.rlo | m.scanBit);
  if (c.area != Area::Z || !c.hasAddress) return Fail(m, kErrSyntax);
  int n;
  if (!NumberInRange(m, c, kLastCounter, kErrCounterRange, n)) return;
  CounterRecord& z = m.counterTable[static_cast<size_t>(n)];
  uint8_t& edge = kUp ? z.upEdge : z.downEdge;
  if (!m.rlo) {
    edge = 0;
    return;
  }
  if (edge) return;
  if (kUp && z.value < 999) ++z.value;
  if (!kUp && z.value > 0) --z.value;
  edge = 1;
}

inline void ExecZV(PassContext& e, const Code& c) { ExecCount<true>(e, c); }
inline void ExecZR(PassContext& e, const Code& c) { ExecCount<false>(e, c); }

// LC T n, LC Z n: the remaining time (without its base) or the count in BCD. A
// stopped or missing timer loads 0; a value that has no BCD form leaves Accu1.
inline void ExecLC(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (!HasBothTokens(c)) return Fail(m, kErrSyntax);
  int n;
  int value;
  if (c.area == Area::T) {
    if (!NumberInRange(m, c, kLastTimer, kErrTimerRange, n)) return;
    const TimerRecord* t = m.timerList.Find(n);
    value = t && t->running ? t->value : 0;
  } else if (c.area == Area::Z) {
    if (!NumberInRange(m, c, kLastCounter, kErrCounterRange, n)) return;
    value = m.counterTable[static_cast<size_t>(n)].value;
  } else {
    return Fail(m, kErrSyntax);
  }
  m.accu2 = m.accu1;
  BcdFromValue(value, m.accu1);
}

}  // namespace orvex
