/*
 * Checks timers and counters at two levels: direct calls on a bare PlcMemory, and statements run
 * by a Machine as OB 1. Time moves only through the time base, which Machine's Tick advances
 * before the cycle and which Cycle leaves alone. Starts, enables and counts react to a change of
 * Rlo that is remembered in edge fields of the timer or counter, so many tests prepare an edge
 * first and then run the statement that matters. Accu1 supplies the time or count: the top digit
 * of a time is its base, the lower three its BCD value.
 */
#include "engine/timers.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace orvex {
namespace {

using test::ErrorSummary;
using test::Machine;

// A missing record has its own letter, because a timer does not exist until its first start. The
// question mark is reached only by a value outside the enumeration.
char StateLetter(const TimerRecord* t) {
  if (!t) return '-';
  switch (t->state) {
    case TimerState::Idle:
      return 'I';
    case TimerState::Elapsed:
      return 'E';
    case TimerState::Running:
      return 'R';
  }
  return '?';
}

// One pass of `program` as OB 1, entered with the given Rlo.
void Pass(Machine& m, const std::string& program, int rlo) {
  // This replaces OB 1 but keeps the memory, so passes with different programs act on the same
  // timers, counters and edges. Rlo is set by hand because the statements under test read it
  // without a query before them.
  m.Main(program);
  m.mem.rlo = static_cast<uint8_t>(rlo);
  m.Cycle();
}

// ---------------------------------------------------------------------------
// The five timer kinds over ticks. Each tick advances the time base and then runs
// the start statement once with that tick's Rlo; the strings give, per tick, the
// Rlo and the timer's value, state (- none, I Idle, E Elapsed, R Running) and
// output afterwards. Accu1 holds KT 2.1: 2 units of 0.1 s, 4 ticks.

struct TimerRun {
  const char* name;
  const char* statement;
  const char* rlo;
  const char* value;
  const char* state;
  const char* output;
};

TEST(Timers, KindsOverTicks) {
  // Two ticks make one unit and a started unit counts as whole. The first row reads: start with 4
  // ticks left, value 2; then 3 left, 2; 2 left, 1; 1 left, 1; 0 left, Elapsed. In tick 10 Rlo
  // falls and the pulse is Idle with value 1, which the next tick clears. State alone does not
  // give the output: an off-delay is Idle with output 1 while Rlo is 1, and an on-delay whose Rlo
  // falls stays in state Running with output 0.
  const TimerRun runs[] = {
      {"SI runs while Rlo is 1 and stops when it falls", "SI T 1",  //
       "11111101100", "22110002210", "RRRREEIRRII", "11110001100"},
      {"SV runs its full time after a short pulse, restarts on a new edge", "SV T 1",
       "100001111110", "221102211000", "RRRRERRRREEE", "111101111000"},
      {"SV retriggers on a new edge while running", "SV T 1",  //
       "1011111", "2222110", "RRRRRRE", "1111110"},
      {"SE gives 1 after the delay while Rlo stays 1", "SE T 1",  //
       "111111001100", "221100002210", "RRRREEEERRRR", "000011000000"},
      {"SA is 1 while Rlo is 1 and for the time after it falls", "SA T 1",
       "110000001011110", "002211000221102", "IIRRRREEERRRRER", "111111001111111"},
      {"SS keeps running and stays elapsed whatever Rlo does", "SS T 1",  //
       "101000010", "222211000", "RRRRRREEE", "000000111"},
  };
  for (const TimerRun& r : runs) {
    Machine m;
    m.Main(r.statement);
    // Set once for the whole run: the start statements leave Accu1 alone, so a later restart loads
    // 2 units again.
    m.mem.accu1 = 0x1002;
    std::string value, state, output;
    for (const char* p = r.rlo; *p; ++p) {
      m.mem.rlo = static_cast<uint8_t>(*p - '0');
      m.Tick();
      const TimerRecord* t = m.mem.timerList.Find(1);
      value += static_cast<char>('0' + (t ? t->value : 0));
      state += StateLetter(t);
      output += static_cast<char>('0' + TimerOutput(m.mem, 1));
    }
    EXPECT_EQ(value, r.value) << r.name;
    EXPECT_EQ(state, r.state) << r.name;
    EXPECT_EQ(output, r.output) << r.name;
    EXPECT_EQ(ErrorSummary(m.host), "") << r.name;
  }
}

// ---------------------------------------------------------------------------
// The time base: how many 50 ms ticks a started timer needs to become Elapsed.

TEST(Timers, TicksUntilElapsedByTimeBase) {
  // One unit takes 2 ticks at base 1, 20 at base 2 and 200 at base 3, so 0x3999 needs 999 * 200 =
  // 199800. At base 0 a tick covers 5 units and a remainder costs a whole tick: 999 / 5 gives 200.
  const struct {
    uint16_t accu1;
    int ticks;
  } cases[] = {
      {0x0000, 1},    // base 0, nothing to wait: elapsed at the first tick
      {0x0005, 1},    // 50 ms
      {0x0012, 3},    // 120 ms: 12, 7, 2, 0
      {0x0999, 200},  // 9.99 s
      {0x000A, 1},    // a digit above 9 loads 0
      {0x1000, 1},    //
      {0x1003, 6},    // 3 × 100 ms
      {0x200A, 1},    //
      {0x2001, 20},   // 1 s
      {0x3001, 200},  // 10 s
      {0x3999, 199800},
  };
  for (const auto& c : cases) {
    PlcMemory mem;
    mem.accu1 = static_cast<int16_t>(c.accu1);
    TimerRecord t;
    t.number = 3;
    t.kind = TimerKind::RetentiveOnDelay;
    ASSERT_TRUE(StartTimer(mem, t));
    // StartTimer fills in the record from Accu1; marking it as running and storing it is done here
    // by the caller. Without the mark the time base would drop the time instead of counting it.
    t.running = 1;
    mem.timerList.Store(t);
    // A reference into the list, so the loop sees what TimeBaseTick changes. A copy would stay
    // Running up to the limit.
    const TimerRecord& live = *mem.timerList.Find(3);
    int ticks = 0;
    // The limit lies above the longest case of 199800 ticks, so a timer that never elapses fails
    // the comparison below instead of hanging the test.
    while (live.state != TimerState::Elapsed && ticks < 300000) {
      EXPECT_EQ(live.state, TimerState::Running);
      TimeBaseTick(mem);
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks) << std::hex << c.accu1;
  }
}

TEST(Timers, TimeBaseZeroCountsFiveUnitsPerTick) {
  PlcMemory mem;
  mem.accu1 = 0x0012;
  TimerRecord t;
  t.kind = TimerKind::OnDelay;
  ASSERT_TRUE(StartTimer(mem, t));
  // 12 / 5 leaves 2 whole ticks, and the 2 units that remain take a third one. The value goes 12,
  // 7, 2 and then stops at 0 instead of going negative.
  EXPECT_EQ(t.ticksLeft, 2);
  t.running = 1;
  mem.timerList.Store(t);
  std::string values;
  for (int i = 0; i < 4; ++i) {
    TimeBaseTick(mem);
    // The record's number was left at its default, which is why it is found as timer 0.
    values += std::to_string(mem.timerList.Find(0)->value) + ' ';
  }
  EXPECT_EQ(values, "7 2 0 0 ");
}

TEST(Timers, StoppedTimerLosesItsTimeAtTheNextTick) {
  PlcMemory mem;
  // The running mark stays at its default of 0: this is a timer that was stopped with 8 ticks
  // still to go.
  TimerRecord t;
  t.number = 4;
  t.kind = TimerKind::ExtendedPulse;
  t.value = 40;
  t.subTicks = 1;
  t.ticksLeft = 8;
  t.state = TimerState::Running;
  mem.timerList.Store(t);
  TimeBaseTick(mem);
  const TimerRecord& after = *mem.timerList.Find(4);
  EXPECT_EQ(after.value, 0);
  EXPECT_EQ(after.subTicks, 0);
  EXPECT_EQ(after.ticksLeft, 0);
  EXPECT_EQ(after.state, TimerState::Running);  // only a running timer changes state
}

TEST(Timers, StartWithTimeBaseAboveThreeFailsAndChangesNothing) {
  for (const uint16_t accu1 : {0x4010, 0x8001, 0xF999}) {
    Machine m;
    m.mem.accu1 = 0x1002;
    Pass(m, "SI T 1", 1);  // running, value 2
    // This pass also clears the start edge. Without it the third pass would see no rising edge,
    // the time would not be loaded and the bad base would go unnoticed.
    Pass(m, "SI T 1", 0);  // stopped: Idle, start edge 0, the value kept until a tick
    m.host.boxes.clear();
    // A copy, because the failing pass works on the live record.
    const TimerRecord before = *m.mem.timerList.Find(1);
    m.mem.accu1 = static_cast<int16_t>(accu1);
    Pass(m, "SI T 1", 1);
    EXPECT_EQ(ErrorSummary(m.host), "1 OB1:1") << std::hex << accu1;
    const TimerRecord& after = *m.mem.timerList.Find(1);
    EXPECT_EQ(after.state, before.state);
    EXPECT_EQ(after.running, before.running);
    EXPECT_EQ(after.startEdge, before.startEdge);
    EXPECT_EQ(after.value, before.value);
    EXPECT_EQ(after.timeBase, before.timeBase);
  }
}

TEST(Timers, KindIsFixedByTheFirstStart) {
  Machine m;
  // One unit of 0.1 s, so the two ticks below are enough for it to elapse.
  m.mem.accu1 = 0x1001;
  Pass(m, "SS T 1", 1);
  m.Tick();
  m.Tick();  // the retentive timer has elapsed
  ASSERT_EQ(TimerOutput(m.mem, 1), 1);
  Pass(m, "SI T 1", 1);  // start edge still 1: nothing starts
  // The record still carries the kind from SS, so the output follows the retentive rule although
  // the last statement was SI.
  const TimerRecord& t = *m.mem.timerList.Find(1);
  EXPECT_EQ(t.kind, TimerKind::RetentiveOnDelay);
  EXPECT_EQ(TimerOutput(m.mem, 1), 1);  // a pulse that is not running would give 0
}

TEST(Timers, StartsDoNotResolveAPendingOrAndCountsDo) {
  for (const char* statement : {"SI T 1", "SV T 1", "SE T 1", "SA T 1", "SS T 1"}) {
    Machine m;
    // An OR that is still waiting for its second operand, with 1 saved as the first. The starts
    // must leave this entry on the stack, yet still set firstQuery back to 1.
    m.mem.nestingStack.push_back({NestingKind::PendingOr, 1});
    m.mem.firstQuery = 0;
    m.mem.accu1 = 0x1002;
    // The NOP 0 gives the single step a line to stop at, so the pass ends inside the block.
    m.Main(std::string(statement) + "\nNOP 0");
    m.mem.rlo = 1;
    m.mem.stepMode = true;  // one statement, so that the end of the cycle hides nothing
    m.Cycle();
    EXPECT_EQ(m.mem.firstQuery, 1) << statement;
    EXPECT_EQ(m.mem.nestingStack.size(), 1u) << statement;
  }
  Machine m;
  m.mem.nestingStack.push_back({NestingKind::PendingOr, 1});
  Pass(m, "ZV Z 1", 0);  // Rlo 0 OR the saved 1: counts
  EXPECT_TRUE(m.mem.nestingStack.empty());
  EXPECT_EQ(m.mem.counterTable[1].value, 1);
}

// ---------------------------------------------------------------------------
// Reset and enable.

TEST(Timers, ResetByKindAndState) {
  // A reset with Rlo 1 clears value, running and enable edge for each kind here. The start edge
  // stays 1, so a condition that is still on does not start the timer again. The elapsed on-delay
  // shows that its output rests on state and start edge, not on the running mark.
  const struct {
    const char* name;
    char kind;
    TimerState state;
    int rlo;
    TimerState stateAfter;
    int outputAfter;
  } cases[] = {
      {"elapsed on-delay with its condition still 1 keeps its output", 'E', TimerState::Elapsed,
       1, TimerState::Elapsed, 1},
      {"running pulse stops", 'I', TimerState::Running, 1, TimerState::Idle, 0},
      {"elapsed retentive on-delay is cleared", 'S', TimerState::Elapsed, 1, TimerState::Idle, 0},
      {"Rlo 0 changes nothing", 'I', TimerState::Running, 0, TimerState::Running, 1},
  };
  for (const auto& c : cases) {
    PlcMemory mem;
    TimerRecord t;
    t.number = 5;
    t.kind = static_cast<TimerKind>(c.kind);  // the operation's letter
    t.state = c.state;
    t.value = 7;
    t.running = 1;
    t.startEdge = 1;
    t.enableEdge = 1;
    mem.timerList.Store(t);
    mem.rlo = static_cast<uint8_t>(c.rlo);
    ResetTimer(mem, 5);
    const TimerRecord& after = *mem.timerList.Find(5);
    EXPECT_EQ(after.state, c.stateAfter) << c.name;
    EXPECT_EQ(TimerOutput(after), c.outputAfter) << c.name;
    EXPECT_EQ(after.startEdge, 1) << c.name;
    const bool reset = c.rlo == 1;
    EXPECT_EQ(after.value, reset ? 0 : 7) << c.name;
    EXPECT_EQ(after.running, reset ? 0 : 1) << c.name;
    EXPECT_EQ(after.enableEdge, reset ? 0 : 1) << c.name;
  }
}

TEST(Timers, ResetAndEnableDoNotCreateATimer) {
  PlcMemory mem;
  // Rlo 1 is the case in which a reset acts, so an empty list proves that it looks for the timer
  // without adding one.
  mem.rlo = 1;
  ResetTimer(mem, 9);
  EXPECT_TRUE(mem.timerList.Empty());
  Machine m;
  Pass(m, "FR T 9", 1);
  EXPECT_TRUE(m.mem.timerList.Empty());
  EXPECT_EQ(ErrorSummary(m.host), "");
}

TEST(Timers, EnableEdgeByKindAndState) {
  // A rising enable means Rlo 1 with enableEdge 0. The two on-delays keep their start edge once
  // elapsed, so enabling them does not start a finished delay again.
  const struct {
    char kind;
    TimerState state;
    int startEdge, enableEdge, rlo;
    int startEdgeAfter, enableEdgeAfter;
  } cases[] = {
      // A rising enable clears the start edge, so that the next start retriggers.
      {'I', TimerState::Running, 1, 0, 1, 0, 1},
      {'V', TimerState::Elapsed, 1, 0, 1, 0, 1},
      {'E', TimerState::Running, 1, 0, 1, 0, 1},
      {'E', TimerState::Idle, 1, 0, 1, 0, 1},
      {'E', TimerState::Elapsed, 1, 0, 1, 1, 1},
      {'S', TimerState::Running, 1, 0, 1, 0, 1},
      {'S', TimerState::Elapsed, 1, 0, 1, 1, 1},
      // An off-delay gets its start condition latched while it runs.
      {'A', TimerState::Running, 0, 0, 1, 1, 1},
      {'A', TimerState::Elapsed, 0, 0, 1, 0, 1},
      // No rising edge: only the edge memory follows Rlo.
      {'I', TimerState::Running, 1, 1, 1, 1, 1},
      {'I', TimerState::Running, 1, 0, 0, 1, 0},
      {'I', TimerState::Running, 1, 1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    Machine m;
    TimerRecord t;
    t.number = 2;
    t.kind = static_cast<TimerKind>(c.kind);  // the operation's letter
    t.state = c.state;
    t.startEdge = static_cast<uint8_t>(c.startEdge);
    t.enableEdge = static_cast<uint8_t>(c.enableEdge);
    m.mem.timerList.Store(t);
    // The program holds no start statement, so a changed start edge can only come from FR.
    Pass(m, "FR T 2", c.rlo);
    const TimerRecord& after = *m.mem.timerList.Find(2);
    EXPECT_EQ(after.startEdge, c.startEdgeAfter) << c.kind << int(c.state) << c.rlo;
    EXPECT_EQ(after.enableEdge, c.enableEdgeAfter) << c.kind << int(c.state) << c.rlo;
  }
}

TEST(Timers, EnableRetriggersARunningExtendedPulse) {
  Machine m;
  m.mem.accu1 = 0x1003;
  Pass(m, "SV T 1", 1);
  m.Tick();
  m.Tick();
  m.Tick();
  // Three of the 6 ticks have passed and the 3 that are left count as 2 units. A value of 3 after
  // the next pass therefore proves a fresh start.
  ASSERT_EQ(m.mem.timerList.Find(1)->value, 2);
  // FR clears the start edge, so the SV right after it sees a rising edge in the same pass and
  // loads Accu1 again.
  Pass(m, "FR T 1\nSV T 1", 1);
  EXPECT_EQ(m.mem.timerList.Find(1)->value, 3);
  EXPECT_EQ(ErrorSummary(m.host), "");
}

TEST(Timers, EnableStartsAResetTimerWhoseConditionStaysOne) {
  for (const char* statement : {"SE T 1", "SS T 1"}) {
    for (const bool enable : {false, true}) {
      Machine m;
      m.mem.accu1 = 0x1001;
      m.Main(statement);
      // The first tick starts the timer after the time base has moved, so the 2 ticks of the delay
      // are the second and third.
      m.Tick();
      m.Tick();
      m.Tick();  // elapsed, Rlo still 1
      ASSERT_EQ(m.mem.timerList.Find(1)->state, TimerState::Elapsed) << statement;
      m.mem.rlo = 1;
      ResetTimer(m.mem, 1);
      m.Cycle();  // the start edge is still 1: no new start
      ASSERT_NE(m.mem.timerList.Find(1)->state, TimerState::Running) << statement;
      // The only difference between the two runs. The start statement that follows is the same, so
      // a timer that runs afterwards owes it to the enable.
      if (enable) Pass(m, "FR T 1", 1);
      Pass(m, statement, 1);
      const TimerRecord& t = *m.mem.timerList.Find(1);
      EXPECT_EQ(t.state == TimerState::Running, enable) << statement << ' ' << enable;
      EXPECT_EQ(t.value, enable ? 1 : 0) << statement << ' ' << enable;
    }
  }
}

// ---------------------------------------------------------------------------
// Counters.

TEST(Counters, CountOncePerRisingEdge) {
  const struct {
    const char* statement;
    int16_t start;
    const char* rlo;
    const char* values;
  } cases[] = {
      {"ZV Z 1", 0, "1101011", "1112233"},
      {"ZR Z 1", 3, "1101011", "2221100"},
      {"ZR Z 1", 1, "10101", "00000"},  // stops at 0
  };
  for (const auto& c : cases) {
    Machine m;
    m.mem.counterTable[1].value = c.start;
    m.Main(c.statement);
    std::string values;
    for (const char* p = c.rlo; *p; ++p) {
      m.mem.rlo = static_cast<uint8_t>(*p - '0');
      m.Cycle();
      values += static_cast<char>('0' + m.mem.counterTable[1].value);
    }
    EXPECT_EQ(values, c.values) << c.statement << ' ' << c.rlo;
  }
}

TEST(Counters, UpStopsAt999AndUpAndDownKeepSeparateEdges) {
  Machine m;
  m.Main("ZV Z 1");
  // Each count needs a cycle with Rlo 0 to arm the edge again. The loop gives 1000 rising edges,
  // one more than the limit lets through.
  for (int i = 0; i < 1000; ++i) {
    m.mem.rlo = 1;
    m.Cycle();
    m.mem.rlo = 0;
    m.Cycle();
  }
  EXPECT_EQ(m.mem.counterTable[1].value, 999);

  // The value goes 0, 1, 0, and the second ZV finds the up edge already set and does not count.
  Pass(m, "ZV Z 2\nZR Z 2\nZV Z 2", 1);  // each counts its own edge once
  EXPECT_EQ(m.mem.counterTable[2].value, 0);
  EXPECT_EQ(m.mem.counterTable[2].upEdge, 1);
  EXPECT_EQ(m.mem.counterTable[2].downEdge, 1);
}

TEST(Counters, SetLoadsBcdWithDigitCorrection) {
  // The values follow from adding 6 to each digit above 9: 0x00FF + 0x66 = 0x165, read as 165. A
  // carry can push the next digit above 9 and call for another round: 0x099A, 0x09A0, 0x0A00,
  // 0x1000 takes three, which sets error 15, though the value is stored all the same. For 0xFFFF
  // the sum 0x16665 loses its top digit and leaves 6665.
  const struct {
    uint16_t accu1;
    int16_t value;
    uint8_t error;
  } cases[] = {
      {0x0000, 0, 0},    {0x0037, 37, 0},     {0x1234, 1234, 0},  {0x9999, 9999, 0},
      {0x000A, 10, 0},   {0x00FF, 165, 0},    {0x0A0A, 1010, 0},  {0x09A9, 1009, 0},
      {0xFFFF, 6665, 0},  // the correction is kept to 16 bits
      {0x099A, 1000, 15},  // three corrections are one too many
      {0x999A, 0, 15},
  };
  for (const auto& c : cases) {
    PlcMemory mem;
    mem.accu1 = static_cast<int16_t>(c.accu1);
    mem.rlo = 1;
    SetCounter(mem, 4);
    EXPECT_EQ(mem.counterTable[4].value, c.value) << std::hex << c.accu1;
    EXPECT_EQ(mem.errorCode, c.error) << std::hex << c.accu1;
    EXPECT_EQ(mem.counterTable[4].setEdge, 1);
  }
}

TEST(Counters, SetActsOnTheRisingEdgeOnlyAndResetOnRloOne) {
  PlcMemory mem;
  mem.accu1 = 0x0012;
  mem.rlo = 1;
  SetCounter(mem, 6);
  mem.accu1 = 0x0034;
  // Rlo has stayed 1, so there is no rising edge and 34 is not loaded yet.
  SetCounter(mem, 6);
  EXPECT_EQ(mem.counterTable[6].value, 12);
  mem.rlo = 0;
  // With Rlo 0 this loads nothing but arms the edge for the next set; the reset after it does
  // nothing, as it needs Rlo 1.
  SetCounter(mem, 6);
  EXPECT_EQ(mem.counterTable[6].setEdge, 0);
  ResetCounter(mem, 6);
  EXPECT_EQ(mem.counterTable[6].value, 12);
  mem.rlo = 1;
  SetCounter(mem, 6);
  EXPECT_EQ(mem.counterTable[6].value, 34);

  mem.counterTable[6].upEdge = 1;
  mem.counterTable[6].downEdge = 1;
  // A reset clears only the value. The three edges survive, so conditions that are still on
  // neither count nor load again straight after it.
  ResetCounter(mem, 6);
  EXPECT_EQ(mem.counterTable[6].value, 0);
  EXPECT_EQ(mem.counterTable[6].upEdge, 1);
  EXPECT_EQ(mem.counterTable[6].downEdge, 1);
  EXPECT_EQ(mem.counterTable[6].setEdge, 1);
}

TEST(Counters, EnableClearsOnRloOne) {
  Machine m;
  m.mem.counterTable[3].value = 5;
  Pass(m, "FR Z 3", 0);
  EXPECT_EQ(m.mem.counterTable[3].value, 5);
  // On a counter FR with Rlo 1 sets the value to 0, whereas on a timer it works on the edges and
  // leaves the value alone.
  Pass(m, "FR Z 3", 1);
  EXPECT_EQ(m.mem.counterTable[3].value, 0);
}

// ---------------------------------------------------------------------------
// LC: the coded load.

TEST(TimerCounterLoad, LcLoadsBcd) {
  // The value is packed one decimal digit to four bits: 37 becomes 0x0037. For 9999 Accu1 keeps
  // its 0x0777 and no error is raised, but Accu2 still receives the old Accu1.
  const struct {
    const char* name;
    const char* statement;
    int16_t expected;  // Accu1 afterwards; Accu2 always gets the old Accu1
  } cases[] = {
      {"counter 37", "LC Z 1", 0x0037},
      {"counter 9998", "LC Z 2", static_cast<int16_t>(0x9998)},
      {"counter 9999 has no BCD form", "LC Z 3", 0x0777},
      {"running timer, without its time base", "LC T 4", 0x0123},
      {"stopped timer", "LC T 5", 0},
      {"missing timer", "LC T 6", 0},
      {"timer 127", "LC T 127", 0},
  };
  for (const auto& c : cases) {
    Machine m;
    m.mem.counterTable[1].value = 37;
    m.mem.counterTable[2].value = 9998;
    m.mem.counterTable[3].value = 9999;
    TimerRecord t;
    t.number = 4;
    t.kind = TimerKind::OnDelay;
    t.value = 123;
    // A nonzero base, so that it would show up in the top digit if LC included it: 0x2123 instead
    // of 0x0123.
    t.timeBase = 2;
    t.running = 1;
    m.mem.timerList.Store(t);
    // The same record again, still with value 123 but stopped: the expected 0 comes from the
    // running mark, not from an empty value.
    t.number = 5;
    t.running = 0;
    m.mem.timerList.Store(t);
    m.mem.accu1 = 0x0777;
    m.mem.accu2 = 1;
    m.mem.firstQuery = 0;
    m.Main(c.statement);
    m.Cycle();
    EXPECT_EQ(ErrorSummary(m.host), "") << c.name;
    EXPECT_EQ(m.mem.accu1, c.expected) << c.name;
    EXPECT_EQ(m.mem.accu2, 0x0777) << c.name;
  }
}

TEST(TimerCounterLoad, LcTakesItsNumberIndirectly) {
  Machine m;
  m.mem.counterTable[5].value = 42;
  // Sets up what a B statement leaves behind: the next operand takes 5 in place of its written 0.
  // The mark must be used up by that one statement, or the one after it would be redirected as
  // well.
  m.mem.indirectPending = 1;
  m.mem.indirectLow = 5;
  m.Main("LC Z 0");
  m.Cycle();
  EXPECT_EQ(m.mem.accu1, 0x0042);
  EXPECT_EQ(m.mem.indirectPending, 0);
}

// ---------------------------------------------------------------------------
// Operand errors of the family.

TEST(TimersAndCounters, OperandErrors) {
  // A number out of range gives error 5 for timers and 8 for counters; a missing or unsuitable
  // operand gives 1. An empty text means the statement runs without a message.
  const struct {
    const char* statement;
    int indirect;  // IndirectLow after B, or -1
    const char* errors;
  } cases[] = {
      {"SI T 126", -1, ""},
      {"SI T 127", -1, "5 OB1:1"},  // starts reach 126 only
      {"SS T -1", -1, "5 OB1:1"},
      {"SE T", -1, "1 OB1:1"},
      {"SV", -1, "1 OB1:1"},
      {"SA Z 1", -1, "1 OB1:1"},
      {"SE T X", -1, "1 OB1:1"},
      {"SI T 0", 127, "5 OB1:1"},  // substitution comes before the range check
      {"SI T 0", 9, ""},
      {"SI T 3", 9, "1 OB1:1"},  // after B the written number must be 0
      {"FR T 127", -1, ""},
      {"FR T 128", -1, "5 OB1:1"},
      {"FR Z 128", -1, "8 OB1:1"},
      {"FR M 1", -1, "1 OB1:1"},
      {"FR T", -1, "1 OB1:1"},
      {"ZV Z 127", -1, ""},
      {"ZV Z 128", -1, "8 OB1:1"},
      {"ZR Z -1", -1, "8 OB1:1"},
      {"ZV T 1", -1, "1 OB1:1"},
      {"ZR Z", -1, "1 OB1:1"},
      {"ZV Z 0", 200, "8 OB1:1"},
      {"LC T 128", -1, "5 OB1:1"},
      {"LC Z 128", -1, "8 OB1:1"},
      {"LC MW 0", -1, "1 OB1:1"},
      {"LC Z", -1, "1 OB1:1"},
  };
  for (const auto& c : cases) {
    Machine m;
    // A valid time, and Rlo 1 below, let the starts really execute, so a message can only come
    // from the operand.
    m.mem.accu1 = 0x1002;
    if (c.indirect >= 0) {
      m.mem.indirectPending = 1;
      m.mem.indirectLow = static_cast<uint8_t>(c.indirect);
    }
    Pass(m, c.statement, 1);
    EXPECT_EQ(ErrorSummary(m.host), c.errors) << c.statement << ' ' << c.indirect;
  }
}

}  // namespace
}  // namespace orvex
