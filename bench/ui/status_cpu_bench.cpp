// The desktop program's idle cost: the main window with the rack and a status
// window of 50 cells open, the simulation running on its real 50 ms timers,
// for 20 s of wall time on whatever platform QT_QPA_PLATFORM names (offscreen
// unless told). Reported as the share of one core the process used
// (cpu_percent), for a program that changes all 50 watched operands every scan
// cycle and for one that leaves them alone.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/platform/commands.h"
#include "ui/platform/pictures.h"
#include "support/ui/scripted_services.h"
#include "ui/shell/main_window.h"
#include "ui/status/status_commands.h"
#include "ui/status/status_window.h"

namespace {

using namespace orvex;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// OB 1: every flag word MW 0 .. MW 98 counts up by one each cycle, or nothing.
QByteArray Program(bool changing) {
  QByteArray text;
  if (changing)
    for (int i = 0; i < 50; ++i)
      text += QStringLiteral("      L MW %1\r\n      L KF +1\r\n      +F\r\n      T MW %1\r\n")
                  .arg(2 * i)
                  .toLatin1();
  text += "      BE\r\n";
  return text;
}

// A 10 × 5 grid watching MW 0 .. MW 98, the cells big enough to be seen whole.
QByteArray Settings() {
  QByteArray text =
      "[VentanaPrincipal]\r\nAncho=1280\r\nAlto=1000\r\nMaximizada=0\r\n"
      "[ConfiguracionStatus]\r\nFilasStatusPC=10\r\nColumnasStatusPC=5\r\n"
      "[VentanaStatusPC]\r\nStatusPCX=0\r\nStatusPCY=0\r\nStatusPCW=900\r\nStatusPCH=980\r\n";
  for (int i = 1; i <= 50; ++i)
    text += QStringLiteral("StatusSt%1=MW %2\r\n").arg(i).arg(2 * (i - 1)).toLatin1();
  return text;
}

void BM_StatusWindowCpu(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  const int seconds = static_cast<int>(state.range(1));
  QTemporaryDir dir;
  QFile program(dir.filePath(QStringLiteral("CUENTA.O01")));
  program.open(QIODevice::WriteOnly);
  program.write(Program(changing));
  program.close();
  QFile ini(dir.filePath(QStringLiteral("LUMET.INI")));
  ini.open(QIODevice::WriteOnly);
  ini.write(Settings());
  ini.close();

  ScriptedServices services;
  MainWindowOptions options;
  options.settingsPath = QFile::encodeName(ini.fileName()).toStdString();
  options.programPath = program.fileName();
  MainWindow window(services, options);
  window.setUp();
  window.onCommand(cmd::kStatus);
  window.onCommand(cmd::kSimulationOn);
  QEventLoop settle;  // the first paints of every window are not the steady state
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();

  for (auto _ : state) {
    const double cpu = ProcessSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double used = ProcessSeconds() - cpu;
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
    state.SetIterationTime(elapsed);
    state.counters["cpu_percent"] = 100.0 * used / elapsed;
  }
  // What was watched: the simulation still running, the cells open, and how far
  // the first counter got (0 when nothing changes).
  state.counters["running"] = window.simulation().Running() ? 1 : 0;
  const PcStatusWindow* status = window.statusCommands().pcWindow();
  state.counters["cells"] = status ? status->cellCount() : 0;
  const PlcMemory& mem = window.simulation().Memory();
  state.counters["mw0"] = mem.flagArea[0] * 256 + mem.flagArea[1];
  window.close();
}

BENCHMARK(BM_StatusWindowCpu)
    ->ArgsProduct({{1, 0}, {20}})
    ->ArgNames({"changing", "seconds"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  orvex::InitResources();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
