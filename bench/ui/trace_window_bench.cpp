// What the timing-diagram window costs while the simulation runs: 16 lanes over
// 10 minutes of history, and at every 50 ms tick a sample and a repaint of the
// window on the offscreen platform, as the event loop does it. The share of one
// core is the time per tick over 50 ms ("core" counter, in percent). Two views:
// the default zoom (the last seconds) and zoomed out over the whole history.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "memory/plc_memory.h"
#include "support/ui/scripted_services.h"
#include "trace/trace.h"
#include "ui/status/trace_diagram.h"
#include "ui/status/trace_window.h"

namespace {

using namespace orvex;
using K = OperandKind;

constexpr uint32_t kTenMinutes = 10 * 60 * 1000 / kTraceTickMs;

struct Scene {
  Scene() {
    std::vector<OperandRef> refs;
    for (int i = 0; i < 8; ++i) refs.push_back({i < 4 ? K::E : K::A, 0, i});
    for (int i = 0; i < 4; ++i) refs.push_back({K::T, i, 0});
    for (int i = 0; i < 4; ++i) refs.push_back({K::MW, 2 * i, 0});
    recorder.Start(refs);
    for (int i = 0; i < 4; ++i) {
      TimerRecord timer;
      timer.number = static_cast<int16_t>(i);
      timer.timeBase = 1;
      mem.timerList.Store(timer);
    }
    for (uint32_t t = 0; t < kTenMinutes; ++t) Tick();
    window = std::make_unique<TraceWindow>(recorder, services);
    window->resize(1000, 16 * 34 + 120);
    window->show();
    recorder.SetListener([this] { window->sampled(); });
    QApplication::processEvents();
  }

  // Lights that switch every few seconds, timers counting down by 0.1 s every
  // second tick, words that change every tick.
  void Tick() {
    ++tick;
    for (int i = 0; i < 8; ++i)
      if (tick % static_cast<uint32_t>(40 + 20 * i) == 0) {
        uint8_t& byte = i < 4 ? mem.inputImage[0] : mem.outputImage[0];
        byte = static_cast<uint8_t>(byte ^ (1u << i));
      }
    for (int i = 0; i < 4; ++i) {
      mem.timerList.Find(i)->value = static_cast<int16_t>(50 - (tick / 2) % 50);
      mem.flagArea[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(tick * (i + 1));
    }
    recorder.Sample(mem);
  }

  PlcMemory mem;
  TraceRecorder recorder;
  ScriptedServices services;
  std::unique_ptr<TraceWindow> window;
  uint32_t tick = 0;
};

void BM_TraceWindowTick(benchmark::State& state) {
  Scene scene;
  const double pixels = state.range(0) == 0 ? TraceDiagram::kDefaultPixelsPerTick : 1.0 / 16;
  scene.window->zoom(static_cast<int>(std::lround(std::log2(pixels / TraceDiagram::kDefaultPixelsPerTick))));
  QApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.Tick();
    QApplication::processEvents();
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  state.counters["ticks_shown"] = scene.window->diagram()->visibleTicks();
  state.counters["core_percent"] =
      100.0 * spent.count() / (static_cast<double>(state.iterations()) * kTraceTickMs);
}
BENCHMARK(BM_TraceWindowTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
