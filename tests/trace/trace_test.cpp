#include "trace/trace.h"
#include "trace/trace_export.h"

#include <gtest/gtest.h>

#include "simulation/simulation.h"
#include "support/program.h"

namespace orvex {
namespace {

using K = OperandKind;

// The tick of each change of a lane after its first reading, as "tick:value".
std::string Edges(const TraceRecorder& r, int lane) {
  std::string out;
  const std::vector<TraceChange> changes = r.Changes(lane, r.FirstTick(), r.NextTick());
  for (size_t i = 1; i < changes.size(); ++i)
    out += (out.empty() ? "" : " ") + std::to_string(changes[i].tick) + ":" +
           std::to_string(changes[i].value.value);
  return out;
}

class PlainHost : public Host {
 public:
  bool ChooseProgramFile(std::string& path) override {
    path = program;
    return true;
  }
  std::string program;
};

// The traffic-light example with the recorder on its lights and timers, ticked
// as the main window's timers do.
class SemaforoTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    host.program = ORVEX_SOURCE_DIR "/examples/semaforo/SEMAFORO.O01";
    sim.AddTickObserver(TickPoint::EndOfTick,
                        [this](Simulation& s) { recorder.Sample(s.Memory()); });
    ASSERT_TRUE(recorder.Start({{K::A, 1, 0}, {K::A, 1, 1}, {K::A, 1, 2}, {K::T, 1, 0},
                                {K::T, 3, 0}}));
    sim.On();
  }
  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      sim.TimeBaseTick();
      sim.EngineTick();
    }
  }
  PlainHost host;
  Simulation sim{host};
  TraceRecorder recorder;
};

// Red 5 s (KT 50.1: 100 ticks), green 4 s, amber 1 s. The first pass runs in
// tick 0 and starts T 1; the pass of the tick whose time-base step elapses a
// timer already sees its output, so each light changes in that very sample.
// Every later round takes one tick more: the pass that sees T 3 elapse resets
// T 1, and T 1 starts again only in the next pass.
TEST_F(SemaforoTrace, LightsChangeExactlyAtTheTickTheirTimerElapses) {
  Tick(402);
  EXPECT_EQ(Edges(recorder, 0), "100:0 200:1 301:0 401:1") << "red";
  EXPECT_EQ(Edges(recorder, 1), "100:1 180:0 301:1 381:0") << "green";
  EXPECT_EQ(Edges(recorder, 2), "180:1 200:0 381:1 401:0") << "amber";
  EXPECT_EQ(recorder.ValueAt(0, 0), (TraceValue{1, 0, true})) << "red from the first pass";

  // T 1 counts down in units of 0.1 s, one unit every second tick, and reaches 0
  // in the sample where green rises.
  EXPECT_EQ(recorder.ValueAt(3, 0), (TraceValue{50, 1, true}));
  EXPECT_EQ(recorder.ValueAt(3, 2).value, 49);
  EXPECT_EQ(recorder.ValueAt(3, 50).value, 25);
  EXPECT_EQ(recorder.ValueAt(3, 99).value, 1);
  EXPECT_EQ(recorder.ValueAt(3, 100).value, 0);
  EXPECT_EQ(recorder.ValueAt(3, 201), (TraceValue{50, 1, true})) << "started again";
  EXPECT_EQ(recorder.ValueAt(4, 180), (TraceValue{10, 1, true})) << "T 3 starts with amber";
  EXPECT_EQ(recorder.ValueAt(4, 200).value, 0);
}

TEST(TraceRecorderReadings, OperandsThatCannotBeReadAreInvalid) {
  PlcMemory mem;
  TraceRecorder r;
  ASSERT_TRUE(r.Start({{K::T, 7, 0}, {K::DW, 0, 5}, {K::Z, 2, 0}}));
  r.Sample(mem);
  EXPECT_FALSE(r.ValueAt(0, 0).valid) << "a timer without record";
  EXPECT_FALSE(r.ValueAt(1, 0).valid) << "a missing data block";
  EXPECT_EQ(r.ValueAt(2, 0), (TraceValue{0, 0, true}));
}

// ---- Storage

// A bit toggled by hand every `period` ticks on a bare memory.
struct Toggler {
  PlcMemory mem;
  TraceRecorder recorder;
  explicit Toggler(uint32_t history) : recorder(history) {}
  void Run(int ticks, int period) {
    for (int i = 0; i < ticks; ++i) {
      if (period > 0 && i % period == 0) mem.flagArea[0] ^= 1;
      recorder.Sample(mem);
    }
  }
};

TEST(TraceRecorder, StoresOnlyChanges) {
  Toggler t(kTraceDefaultHistory);
  ASSERT_TRUE(t.recorder.Start({{K::M, 0, 0}, {K::M, 0, 1}, {K::MB, 0, 0}}));
  t.Run(1000, 100);
  EXPECT_EQ(t.recorder.NextTick(), 1000u);
  EXPECT_EQ(t.recorder.Changes(1, 0, 1000).size(), 1u) << "a still bit holds its first reading";
  EXPECT_EQ(Edges(t.recorder, 0), "100:0 200:1 300:0 400:1 500:0 600:1 700:0 800:1 900:0");
  EXPECT_EQ(Edges(t.recorder, 2), Edges(t.recorder, 0)) << "its byte moves with it";
  // A range that starts between changes is led by the value in force.
  const std::vector<TraceChange> part = t.recorder.Changes(0, 150, 320);
  ASSERT_EQ(part.size(), 3u);
  EXPECT_EQ(part[0].tick, 150u);
  EXPECT_EQ(part[0].value.value, 0);
  EXPECT_EQ(part[1].tick, 200u);
  EXPECT_EQ(part[2].tick, 300u);
}

TEST(TraceRecorder, TheRingKeepsTheWholeHistoryWindow) {
  struct Case {
    const char* name;
    uint32_t history;
    int ticks, period;
  };
  const Case cases[] = {
      {"every tick changes, ring overwritten many times", 10, 105, 1},
      {"slower than the window", 10, 100, 7},
      {"window not yet full", 1000, 300, 1},
      {"default window, 31 minutes of a changing bit", kTraceDefaultHistory, 37'200, 1},
  };
  for (const Case& c : cases) {
    Toggler t(c.history);
    ASSERT_TRUE(t.recorder.Start({{K::M, 0, 0}}));
    t.Run(c.ticks, c.period);
    const uint32_t first = t.recorder.FirstTick();
    EXPECT_EQ(first, c.ticks > static_cast<int>(c.history) ? c.ticks - c.history : 0) << c.name;
    for (uint32_t tick = first; tick < t.recorder.NextTick(); ++tick) {
      // Toggled before the sample of ticks 0, p, 2p, ...: odd count of toggles is 1.
      const int expected = static_cast<int>((tick / c.period + 1) % 2);
      ASSERT_EQ(t.recorder.ValueAt(0, tick).value, expected) << c.name << " at tick " << tick;
      ASSERT_TRUE(t.recorder.ValueAt(0, tick).valid) << c.name << " at tick " << tick;
    }
  }
}

TEST(TraceRecorder, LanesAddedLaterAndLimits) {
  PlcMemory mem;
  TraceRecorder r;
  std::vector<OperandRef> many(kTraceMaxLanes + 1, OperandRef{K::MW, 10, 0});
  EXPECT_FALSE(r.Start(many));
  EXPECT_FALSE(r.Recording());
  many.pop_back();
  ASSERT_TRUE(r.Start(many));
  EXPECT_FALSE(r.AddLane({K::E, 0, 0})) << "no 33rd lane";
  r.RemoveLane(0);
  mem.inputImage[0] = 1;
  r.Sample(mem);
  r.Sample(mem);
  ASSERT_TRUE(r.AddLane({K::E, 0, 0}));
  r.Sample(mem);
  const int late = r.LaneCount() - 1;
  EXPECT_FALSE(r.ValueAt(late, 1).valid) << "before its first sample";
  EXPECT_EQ(r.ValueAt(late, 2), (TraceValue{1, 0, true}));

  r.Stop();
  mem.inputImage[0] = 0;
  r.Sample(mem);
  EXPECT_EQ(r.NextTick(), 3u) << "a stopped recorder samples nothing";
  EXPECT_EQ(r.ValueAt(late, 2).value, 1) << "and keeps its history";
}

// A value lane samples its reader, not the memory, and goes by its own name in
// the recorder and the VCD.
TEST(TraceRecorder, ValueLanesRecordTheirReaderUnderTheirName) {
  PlcMemory mem;
  TraceRecorder r;
  int16_t level = 10;
  ASSERT_TRUE(r.Start({{K::E, 0, 0}}));
  ASSERT_TRUE(r.AddValueLane("deposito", false, [&] { return level; }));
  r.Sample(mem);
  level = 42;
  r.Sample(mem);
  EXPECT_EQ(r.LaneName(0), "E 0.0");
  EXPECT_EQ(r.LaneName(1), "deposito");
  EXPECT_EQ(r.ValueAt(1, 0), (TraceValue{10, 0, true}));
  EXPECT_EQ(r.ValueAt(1, 1), (TraceValue{42, 0, true}));
  const std::string vcd = TraceVcd(r, 0, 2);
  EXPECT_NE(vcd.find("$var wire 16 \" deposito $end"), std::string::npos) << vcd;
  EXPECT_NE(vcd.find("b0000000000101010 \""), std::string::npos) << vcd;
}

TEST(TraceOperandName, BitsAndDataWordsKeepTheirThirdField) {
  EXPECT_EQ(TraceOperandName({K::E, 0, 0}), "E 0.0");
  EXPECT_EQ(TraceOperandName({K::A, 4, 7}), "A 4.7");
  EXPECT_EQ(TraceOperandName({K::MW, 10, 3}), "MW 10");
  EXPECT_EQ(TraceOperandName({K::T, 5, 0}), "T 5");
  EXPECT_EQ(TraceOperandName({K::DW, 10, 3}), "DW 10.3");
}

}  // namespace
}  // namespace orvex
