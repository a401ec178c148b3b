// The window "Proceso" animating a shipped scene: the main window with the rack
// and the scene's window, the simulation running its example program on the real
// 50 ms timers, for 20 s of wall time on whatever platform QT_QPA_PLATFORM names
// (offscreen unless told; run it under xvfb-run with QT_QPA_PLATFORM=xcb for an
// X server). Reported as the share of one core the process used (cpu_percent)
// and the frames the drawing painted per second (fps), for the lift, called up
// and down in turn, and for the conveyor, which gets a new box every 1.5 s.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/platform/commands.h"
#include "ui/platform/pictures.h"
#include "support/ui/scripted_services.h"
#include "ui/scene/scene_view.h"
#include "ui/scene/scene_window.h"
#include "ui/shell/main_window.h"

namespace {

using namespace orvex;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

SceneWindow* SceneWindowOf(MainWindow& window) {
  for (QMdiSubWindow* child : window.mdiArea()->subWindowList())
    if (auto* scene = qobject_cast<SceneWindow*>(child)) return scene;
  return nullptr;
}

void BM_SceneWindowCpu(benchmark::State& state) {
  const bool lift = state.range(0) == 0;
  const int seconds = static_cast<int>(state.range(1));
  const QString example = lift ? QStringLiteral("ascensor") : QStringLiteral("motor");
  QTemporaryDir dir;
  const QDir source(QStringLiteral(ORVEX_SOURCE_DIR "/examples/") + example);
  for (const QString& name : source.entryList(QDir::Files))
    QFile::copy(source.filePath(name), dir.filePath(name));
  QFile ini(dir.filePath(QStringLiteral("LUMET.INI")));
  ini.open(QIODevice::WriteOnly);
  ini.write("[VentanaPrincipal]\r\nAncho=1280\r\nAlto=1000\r\nMaximizada=0\r\n"
            "[Proceso]\r\nProcesoX=0\r\nProcesoY=0\r\nProcesoW=700\r\nProcesoH=600\r\n");
  ini.close();

  ScriptedServices services;
  MainWindowOptions options;
  options.settingsPath = QFile::encodeName(ini.fileName()).toStdString();
  options.programPath = dir.filePath(example.toUpper() + QStringLiteral(".O01"));
  MainWindow window(services, options);
  window.setUp();
  window.show();
  window.onCommand(cmd::kSimulationOn);  // the program's scene opens with the rack
  SceneWindow* sceneWindow = SceneWindowOf(window);
  if (!sceneWindow) {
    state.SkipWithError("the scene window did not open");
    return;
  }
  Scene& scene = sceneWindow->scene();
  // The operator: the lift is called to the top and the bottom floor in turn;
  // the belt is started and fed a box now and then.
  int round = 0;
  const auto act = [&] {
    if (lift) {
      const int button = scene.Find(round++ % 2 ? "llamada0" : "llamada2");
      scene.Press(button);
      QTimer::singleShot(200, [&scene, button] { scene.Release(button); });
    } else {
      if (round++ == 0) {
        const int start = scene.Find("marcha");
        scene.Press(start);
        QTimer::singleShot(200, [&scene, start] { scene.Release(start); });
      }
      scene.Press(scene.Find("cinta"));
    }
  };
  QTimer operatorTimer;
  QObject::connect(&operatorTimer, &QTimer::timeout, act);
  operatorTimer.start(lift ? 9000 : 1500);
  act();
  PaintCounter counter;
  sceneWindow->view()->installEventFilter(&counter);
  QEventLoop settle;  // the first paints of every window are not the steady state
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();

  for (auto _ : state) {
    const double cpu = ProcessSeconds();
    const int paints = counter.paints;
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double used = ProcessSeconds() - cpu;
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
    state.SetIterationTime(elapsed);
    state.counters["cpu_percent"] = 100.0 * used / elapsed;
    state.counters["fps"] = (counter.paints - paints) / elapsed;
  }
  // What was watched: the simulation still running, and how far the plant got.
  state.counters["running"] = window.simulation().Running() ? 1 : 0;
  const int moving = scene.Find(lift ? "cabina" : "cinta");
  state.counters[lift ? "floor" : "delivered"] = std::stod(scene.ValueText(moving));
  state.counters["accidents"] = static_cast<double>(scene.Accidents().size());
  sceneWindow->view()->removeEventFilter(&counter);
  window.close();
}

BENCHMARK(BM_SceneWindowCpu)
    ->ArgsProduct({{0, 1}, {20}})
    ->ArgNames({"conveyor", "seconds"})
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
