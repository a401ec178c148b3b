// The timing-diagram recorder's cost per engine tick with its 32 lanes: when
// nothing changes (the usual tick), when every lane changes at every tick (the
// worst case, each lane storing a change), and with the history's ring full so
// that every change overwrites the oldest. It must stay within a few
// microseconds, a tick lasting 50 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "memory/plc_memory.h"
#include "trace/trace.h"

namespace {

using namespace orvex;
using K = OperandKind;

// Eight bits, eight bytes and words, eight timers and eight counters.
std::vector<OperandRef> ThirtyTwoOperands() {
  std::vector<OperandRef> refs;
  for (int i = 0; i < 4; ++i) {
    refs.push_back({K::E, i, i});
    refs.push_back({K::A, i, 7 - i});
    refs.push_back({K::EB, 4 + i, 0});
    refs.push_back({K::MW, 2 * i, 0});
  }
  for (int i = 0; i < 8; ++i) {
    refs.push_back({K::T, i, 0});
    refs.push_back({K::Z, i, 0});
  }
  return refs;
}

struct Fixture {
  explicit Fixture(uint32_t history = kTraceDefaultHistory) : recorder(history) {
    for (int i = 0; i < 8; ++i) {
      TimerRecord timer;
      timer.number = static_cast<int16_t>(i);
      timer.timeBase = 1;
      timer.value = 500;
      mem.timerList.Store(timer);
      mem.counterTable[static_cast<size_t>(i)].value = 10;
    }
    recorder.Start(ThirtyTwoOperands());
  }
  // Every lane's reading moves.
  void ChangeEverything(int tick) {
    const auto v = static_cast<uint8_t>(tick);
    for (int i = 0; i < 8; ++i) {
      mem.inputImage[static_cast<size_t>(i)] = tick & 1 ? 0xFF : 0x00;
      mem.outputImage[static_cast<size_t>(i)] = tick & 1 ? 0xFF : 0x00;
      mem.flagArea[static_cast<size_t>(i)] = v;
      mem.timerList.Find(i)->value = static_cast<int16_t>(500 - (tick % 500));
      mem.counterTable[static_cast<size_t>(i)].value = static_cast<int16_t>(tick % 999);
    }
  }

  PlcMemory mem;
  TraceRecorder recorder;
};

void BM_TraceSampleQuiet(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.recorder.Sample(f.mem);
  state.counters["lanes"] = f.recorder.LaneCount();
}
BENCHMARK(BM_TraceSampleQuiet);

void BM_TraceSampleAllChange(benchmark::State& state) {
  Fixture f;
  int tick = 0;
  for (auto _ : state) {
    f.ChangeEverything(++tick);
    f.recorder.Sample(f.mem);
  }
}
BENCHMARK(BM_TraceSampleAllChange);

// A short history, filled before the timing starts: every change replaces the
// oldest, as after 30 minutes of the worst case.
void BM_TraceSampleAllChangeRingFull(benchmark::State& state) {
  Fixture f(1000);
  int tick = 0;
  for (int i = 0; i < 2000; ++i) {
    f.ChangeEverything(++tick);
    f.recorder.Sample(f.mem);
  }
  for (auto _ : state) {
    f.ChangeEverything(++tick);
    f.recorder.Sample(f.mem);
  }
}
BENCHMARK(BM_TraceSampleAllChangeRingFull);

}  // namespace

BENCHMARK_MAIN();
