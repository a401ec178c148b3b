// orvex-item-server: a headless stand-in for the program's item server, for the
// tests that run real clients against it. It runs a program on the simulated
// controller with the 50 ms ticks of the program and publishes its operands
// through the chosen library, as the main window does.
//
//   orvex-item-server KIND PROGRAM     (KIND 1: libbrennic, 2: libquillon)
//
// Prints "ready" once the server runs, and every message box as
// "message: CAPTION: TEXT". Ends on SIGTERM or when standard input closes, and
// then prints the longest gap between ticks and the longest tick.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "blocks/block_file.h"
#include "platform/host.h"
#include "simulation/simulation.h"
#include "exchange/publishing/publishing.h"

namespace orvex {
namespace {

class ServerHost : public Host, public PublisherHost {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override {
    std::printf("message: %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
    return mb::DefaultAnswer(style);
  }
  void PostQuit() override { QCoreApplication::quit(); }
  bool ChooseProgramFile(std::string& path) override {
    path = program;
    return true;
  }
  std::string program;
  Publisher* publisher = nullptr;
};

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
  using namespace orvex;
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvex-item-server KIND PROGRAM\n");
    return 2;
  }
  std::signal(SIGTERM, [](int) { QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection); });
  ServerHost host;
  host.program = argv[2];
  Simulation sim(host);
  Publisher publisher(sim.Memory(), host, LoadItemLibraries());
  host.publisher = &publisher;
  publisher.SetServerKind(static_cast<uint8_t>(std::atoi(argv[1])));

  QSocketNotifier* messages = nullptr;
  if (publisher.MessageDescriptor() >= 0) {
    messages = new QSocketNotifier(publisher.MessageDescriptor(), QSocketNotifier::Read, &app);
    QObject::connect(messages, &QSocketNotifier::activated, [&] { publisher.ServeMessages(); });
  }
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    if (read(0, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
  });

  sim.On();
  if (!publisher.Toggle()) return 1;
  if (publisher.Active())
    sim.AddTickObserver(TickPoint::AfterTick, [&publisher](Simulation&) { publisher.Tick(); });
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  // The longest gap between two ticks and the longest tick, for the benchmark
  // that checks the scan cycle keeps its 50 ms under a flood of requests.
  QElapsedTimer clock;
  clock.start();
  qint64 last = -1, longestGap = 0, longestTick = 0;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 start = clock.nsecsElapsed();
    if (last >= 0) longestGap = std::max(longestGap, start - last);
    last = start;
    sim.TimeBaseTick();
    sim.EngineTick();
    longestTick = std::max(longestTick, clock.nsecsElapsed() - start);
  });
  ticks.start(50);
  std::printf("ready\n");
  std::fflush(stdout);
  const int rc = app.exec();
  std::printf("longest tick gap: %.3f ms, longest tick: %.3f ms\n", longestGap / 1e6,
              longestTick / 1e6);
  std::fflush(stdout);
  publisher.Stop();
  sim.Off();
  return rc;
}
