// The Modbus TCP server under load on the loopback: libmodbus clients in their
// own threads read 125 registers (MW 0 .. MW 124) as fast as they are answered,
// while this thread runs the motor example as orvex-run --realtime does: a tick
// every 50 ms of wall-clock time, requests served between ticks.
//
// Counters: requests/s answered; serve_ms/tick, the time spent serving per tick
// of 50 ms (the clients never pause, so the server is busy most of the gap
// between ticks), and serve_us/request, which gives the cost per tick of any
// rate (5,000 requests/s are 250 per tick); late_ms, the latest a tick started
// after its moment (the scan cycle keeps its 50 ms while this stays well below
// one tick).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "simulation/simulation.h"
#include "modbus/modbus_server.h"
#include "platform/host.h"

// libmodbus's header defines ON and OFF, which are statement names here.
#include <modbus.h>
#undef ON
#undef OFF

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

class BenchHost : public Host {
 public:
  bool ChooseProgramFile(std::string& path) override {
    path = ORVEX_SOURCE_DIR "/examples/motor/MOTOR.O01";
    return true;
  }
};

// What the clients did, shared with them.
struct Load {
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  std::atomic<int64_t> answered{0};
  std::atomic<int64_t> failed{0};
};

void ReadUntilStopped(modbus_t* ctx, Load& load) {
  if (!ctx || modbus_connect(ctx) != 0) {
    load.failed += 1;
    return;
  }
  modbus_set_slave(ctx, 1);
  uint16_t registers[125];
  while (!load.stop.load(std::memory_order_relaxed)) {
    if (modbus_read_registers(ctx, 21000, 125, registers) == 125)
      load.answered.fetch_add(1, std::memory_order_relaxed);
    else
      load.failed.fetch_add(1, std::memory_order_relaxed);
  }
  modbus_close(ctx);
}

// One client: reads until told to stop; counts its answers.
void ReadLoop(int port, Load& load) {
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
  ReadUntilStopped(ctx, load);
  if (ctx) modbus_free(ctx);
  load.running -= 1;
}

// state.range(0) clients; one iteration is one tick of 50 ms.
void BM_Read125RegistersWhileRunning(benchmark::State& state) {
  BenchHost host;
  Simulation sim(host);
  sim.On();
  modbus::Server server(sim.Memory());
  if (!server.Start("127.0.0.1", 0).ok) {
    state.SkipWithError("the server did not start");
    return;
  }
  Load load;
  std::vector<std::thread> clients;
  load.running = static_cast<int>(state.range(0));
  for (int i = 0; i < state.range(0); ++i)
    clients.emplace_back(ReadLoop, server.Port(), std::ref(load));

  constexpr auto kTick = std::chrono::milliseconds(50);
  Clock::duration serving{};
  Clock::duration latest{};
  int64_t ticks = 0;
  const int64_t before = load.answered.load();
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start + kTick;
  for (auto _ : state) {
    // Between ticks: serve what arrives until the next tick is due.
    for (;;) {
      const Clock::time_point t0 = Clock::now();
      if (t0 >= next) break;
      if (server.Wait(std::chrono::ceil<std::chrono::milliseconds>(next - t0))) {
        const Clock::time_point s0 = Clock::now();
        server.Poll();
        serving += Clock::now() - s0;
      }
    }
    latest = std::max(latest, Clock::now() - next);
    sim.TimeBaseTick();
    sim.EngineTick();
    next += kTick;
    ++ticks;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int64_t served = load.answered.load() - before;
  load.stop = true;
  // The clients' last requests are answered until every client has ended.
  while (load.running > 0) {
    server.Wait(std::chrono::milliseconds(10));
    server.Poll();
  }
  for (auto& t : clients) t.join();
  state.counters["requests/s"] = static_cast<double>(served) / seconds;
  state.counters["serve_ms/tick"] =
      std::chrono::duration<double, std::milli>(serving).count() / static_cast<double>(ticks);
  state.counters["serve_us/request"] =
      std::chrono::duration<double, std::micro>(serving).count() /
      static_cast<double>(std::max<int64_t>(served, 1));
  state.counters["late_ms"] = std::chrono::duration<double, std::milli>(latest).count();
  state.counters["failed"] = static_cast<double>(load.failed.load());
}
BENCHMARK(BM_Read125RegistersWhileRunning)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
