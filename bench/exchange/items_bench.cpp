// The item exchange's costs: pushing 50 items per tick in the program, the
// answers per second a D-Bus client gets from the DDE server while its scan
// cycle runs, and the time from a poke to the advise of the output it changes.
//
// The two bus benchmarks run orvex-item-server (the motor example, DDE) as a
// second process on the session bus; run them under dbus-run-session. The
// server's longest gap between ticks is reported as the counter tick_gap_ms.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <string>

#include "memory/plc_memory.h"
#include "exchange/publishing/publishing.h"

namespace {

using namespace orvex;

class QuietHost : public PublisherHost {
 public:
  int MessageBox(std::string_view, std::string_view, unsigned) override { return 1; }
};

// 50 items of every kind; every tick changes every value (the worst case), or
// none (the usual one).
void PushFiftyItems(benchmark::State& state, uint8_t kind) {
  PlcMemory memory;
  memory.dataBlockList.Create(10, 64);
  QuietHost host;
  Publisher publisher(memory, host, LoadItemLibraries());
  publisher.SetServerKind(kind);
  if (!publisher.Toggle()) {
    state.SkipWithError("the server did not start");
    return;
  }
  const bool changing = state.range(0) != 0;
  static const char* const kNames[] = {"E0.1", "A1.0", "MW10", "EB5", "T5", "Z12", "DW5.10",
                                       "AW4", "M3.7", "MB200"};
  // The DDE library adds names as clients ask; here the table is filled directly.
  for (int i = 0; i < 50; ++i) {
    const std::string name = kNames[i % 10];
    if (kind == kServerDde)
      ADDNAMEITEMDDE(name.c_str());
    else
      ADDNAMEITEMMME(NormaliseItemName(name).c_str());
  }
  int16_t v = 0;
  for (auto _ : state) {
    if (changing) {
      ++v;
      memory.flagArea[10] = static_cast<uint8_t>(v >> 8);
      memory.flagArea[11] = static_cast<uint8_t>(v);
      memory.inputImage[0] ^= 2;
      memory.outputImage[1] ^= 1;
    }
    publisher.Tick();
  }
  publisher.Stop();
  state.counters["items"] = 50;
}
BENCHMARK_CAPTURE(PushFiftyItems, dde, kServerDde)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PushFiftyItems, mme, kServerMme)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The DDE worst case: 50 flag bytes MB 0 to MB 49, each advised to a client (a
// second bus connection of this process), all changing at every tick, so that
// every push posts 50 advises.
void PushFiftyAdvisedItems(benchmark::State& state) {
  PlcMemory memory;
  QuietHost host;
  Publisher publisher(memory, host, LoadItemLibraries());
  publisher.SetServerKind(kServerDde);
  if (!QDBusConnection::sessionBus().isConnected() || !publisher.Toggle()) {
    state.SkipWithError("no session bus");
    return;
  }
  QDBusConnection client =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("advised"));
  QDBusInterface dde(QStringLiteral("org.orvex.Orvex"), QStringLiteral("/org/orvex/Dde"),
                     QStringLiteral("org.orvex.Dde1"), client);
  // The server answers on this thread: the calls are asynchronous and the
  // events are processed until every answer is in.
  auto await = [](QDBusPendingCall call) {
    QElapsedTimer clock;
    clock.start();
    while (!call.isFinished() && clock.elapsed() < 5000) QCoreApplication::processEvents();
    return call.isFinished() && !call.isError();
  };
  QDBusPendingCall name = QDBusConnection::sessionBus().interface()->asyncCall(
      QStringLiteral("GetNameOwner"), QStringLiteral("org.orvex.Orvex"));
  if (!await(name) ||
      !await(dde.asyncCall(QStringLiteral("Connect"), QStringLiteral("VOV-IR"), QString()))) {
    state.SkipWithError("no conversation");
    return;
  }
  for (int i = 0; i < 50; ++i)
    await(dde.asyncCall(QStringLiteral("AdviseStart"), QStringLiteral("VOV-IR"),
                        QStringLiteral("MB%1").arg(i)));
  // Arg 0: the push alone; the advises go out after it, when control is back
  // in the event loop (untimed). Arg 1: the push and those advises.
  const bool withAdvises = state.range(0) != 0;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) ++memory.flagArea[static_cast<size_t>(i)];
    publisher.Tick();
    if (withAdvises) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    } else {
      state.PauseTiming();
      QCoreApplication::processEvents();
      state.ResumeTiming();
    }
  }
  publisher.Stop();
  QDBusConnection::disconnectFromBus(QStringLiteral("advised"));
}
BENCHMARK(PushFiftyAdvisedItems)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// orvex-item-server on the motor example, as a second process.
struct Server {
  Server() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(ORVEX_ITEM_SERVER, ORVEX_ITEM_SERVER, "1", ORVEX_SOURCE_DIR "/examples/motor/MOTOR.O01",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = fdopen(out[0], "r");
    char line[256];
    ready = output && std::fgets(line, sizeof line, output) && std::string(line) == "ready\n";
  }
  // Ends the server and answers its longest gap between ticks in ms.
  double Stop() {
    close(input);
    double gap = -1, tick = -1;
    char line[256];
    while (output && std::fgets(line, sizeof line, output))
      std::sscanf(line, "longest tick gap: %lf ms, longest tick: %lf ms", &gap, &tick);
    if (output) std::fclose(output);
    waitpid(pid, nullptr, 0);
    return gap;
  }
  pid_t pid = -1;
  int input = -1;
  FILE* output = nullptr;
  bool ready = false;
};

QDBusInterface Dde() {
  return QDBusInterface(QStringLiteral("org.orvex.Orvex"), QStringLiteral("/org/orvex/Dde"),
                        QStringLiteral("org.orvex.Dde1"));
}

// Until the server process answers under its name. The server of the
// previous run (a repetition) may still hold the name for a moment after it
// ended: its answers would not be this server's, and it goes away mid-run.
bool WaitForService(QDBusInterface& dde, pid_t pid) {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  for (int i = 0; i < 200; ++i) {
    const QDBusReply<uint> owner = bus->servicePid(QStringLiteral("org.orvex.Orvex"));
    if (owner.isValid() && static_cast<pid_t>(owner.value()) == pid) {
      QDBusReply<QString> r = dde.call(QStringLiteral("Request"), QStringLiteral("VOV-IR"),
                                       QStringLiteral("A1.0"), 1u);
      if (r.isValid()) return true;
    }
    usleep(10000);
  }
  return false;
}

void RequestsPerSecond(benchmark::State& state) {
  if (!QDBusConnection::sessionBus().isConnected()) {
    state.SkipWithError("no session bus");
    return;
  }
  Server server;
  QDBusInterface dde = Dde();
  if (!server.ready || !WaitForService(dde, server.pid)) {
    state.SkipWithError("no server");
    server.Stop();
    return;
  }
  for (auto _ : state) {
    QDBusReply<QString> r = dde.call(QStringLiteral("Request"), QStringLiteral("VOV-IR"),
                                     QStringLiteral("A1.0"), 1u);
    if (!r.isValid()) {
      // One error ends the run: the loop would go on calling a server that is
      // gone, each call waiting for its timeout.
      state.SkipWithError("a request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["tick_gap_ms"] = server.Stop();
}
BENCHMARK(RequestsPerSecond)->UseRealTime()->MinTime(3.0)->Unit(benchmark::kMicrosecond);

// A poke of the start or stop input, then the advise of the motor's output.
void PokeToAdvise(benchmark::State& state) {
  if (!QDBusConnection::sessionBus().isConnected()) {
    state.SkipWithError("no session bus");
    return;
  }
  Server server;
  QDBusInterface dde = Dde();
  if (!server.ready || !WaitForService(dde, server.pid)) {
    state.SkipWithError("no server");
    server.Stop();
    return;
  }
  dde.call(QStringLiteral("Connect"), QStringLiteral("VOV-IR"), QStringLiteral("Orvex"));
  // Any advise ends the wait: only A1.0 has an advise link.
  QEventLoop loop;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Any sender: the server's unique name changes from one benchmark to the next.
  bus.connect(QString(), QStringLiteral("/org/orvex/Dde"),
              QStringLiteral("org.orvex.Dde1"), QStringLiteral("Advise"), &loop,
              SLOT(quit()));
  dde.call(QStringLiteral("AdviseStart"), QStringLiteral("VOV-IR"), QStringLiteral("A1.0"));
  for (const char* name : {"E0.0", "E0.1"})
    dde.call(QStringLiteral("Request"), QStringLiteral("VOV-IR"), QString::fromLatin1(name), 1u);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { loop.exit(1); });
  double worst = 0;
  bool on = false;
  for (auto _ : state) {
    on = !on;
    // Start: E0.0 = 1, E0.1 = 0; stop: E0.1 = 1. Each changes A1.0 at the next tick.
    QElapsedTimer clock;
    clock.start();
    if (on) {
      dde.call(QStringLiteral("Poke"), QStringLiteral("VOV-IR"), QStringLiteral("E0.1"),
               QStringLiteral("0"));
      dde.call(QStringLiteral("Poke"), QStringLiteral("VOV-IR"), QStringLiteral("E0.0"),
               QStringLiteral("1"));
    } else {
      dde.call(QStringLiteral("Poke"), QStringLiteral("VOV-IR"), QStringLiteral("E0.0"),
               QStringLiteral("0"));
      dde.call(QStringLiteral("Poke"), QStringLiteral("VOV-IR"), QStringLiteral("E0.1"),
               QStringLiteral("1"));
    }
    timeout.start(1000);
    const bool advised = loop.exec() == 0;
    timeout.stop();
    if (!advised) {
      state.SkipWithError("no advise within a second");
      break;
    }
    worst = std::max(worst, clock.nsecsElapsed() / 1e6);
  }
  state.counters["worst_ms"] = worst;
  state.counters["tick_gap_ms"] = server.Stop();
}
BENCHMARK(PokeToAdvise)->UseRealTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
