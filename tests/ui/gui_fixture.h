// The desktop program under test: a main window with scripted services, its
// settings file and a copy of the motor example in a temporary folder, ticks run
// by calling the timer slots, clicks sent at rack coordinates. The example's
// process scene is left out unless a test adds it: with it the scene, not the
// rack's switches, would write the inputs.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/profile_file.h"
#include "ui/platform/commands.h"
#include "support/ui/scripted_services.h"
#include "ui/rack/rack_window.h"
#include "shell/settings.h"
#include "ui/shell/main_window.h"

namespace orvex::test {

// The motor example: E 0.0 start, E 0.1 stop, A 1.0 motor; a trainer input in
// slot 0 and a trainer output in slot 1.
inline constexpr QPoint kStartSwitch(193 + 26, 43);       // slot 0, channel 0
inline constexpr QPoint kStopSwitch(193 + 26, 65);        // slot 0, channel 1
inline constexpr QPoint kMotorLed(293 + 63 + 5, 40 + 5);  // slot 1, channel 0, its centre
inline constexpr QPoint kRunStopSwitch(127, 178);
inline constexpr QPoint kIoSwitch(76, 178);
inline constexpr QPoint kStopLed(123 + 5, 145 + 5);

// Big enough that the rack shows its first slots and panels without scrolling.
inline const char* const kRoomySettings =
    "[VentanaPrincipal]\r\nPosicionX=0\r\nPosicionY=0\r\nAncho=1100\r\nAlto=800\r\n"
    "Maximizada=0\r\n[VentanaEjecucion]\r\nVentPCX=0\r\nVentPCY=0\r\nVentPCW=1000\r\n"
    "VentPCH=560\r\n";

class Gui {
 public:
  explicit Gui(const char* settingsText = kRoomySettings) {
    const QString motor = dir.filePath(QStringLiteral("motor"));
    QDir().mkpath(motor);
    const QDir source(QStringLiteral(ORVEX_SOURCE_DIR "/examples/motor"));
    for (const QString& name : source.entryList(QDir::Files))
      if (!name.endsWith(QStringLiteral(".scene.json"))) QFile::copy(source.filePath(name), motor + QLatin1Char('/') + name);
    programPath = motor + QStringLiteral("/MOTOR.O01");
    settingsPath = dir.filePath(QStringLiteral("LUMET.INI"));
    if (settingsText) {
      QFile file(settingsPath);
      if (file.open(QIODevice::WriteOnly)) {
        file.write(settingsText);
        // The tests never talk to the machine's own serial ports: a port names
        // a device that does not exist unless a test gives it one.
        if (!QByteArray(settingsText).contains("[PuertosSerie]"))
          file.write("\r\n[PuertosSerie]\r\nCOM1=/nonexistent/ttyS0\r\nCOM2=/nonexistent/ttyS1\r\n"
                     "COM3=/nonexistent/ttyS2\r\nCOM4=/nonexistent/ttyS3\r\n");
      }
    }
    options.settingsPath = QFile::encodeName(settingsPath).toStdString();
  }
  ~Gui() {
    if (window) window->close();
  }

  MainWindow& start() {
    // Ticks come from tick() alone: the timers never start, not even when the
    // window would start them again because something needs the ticks.
    if (!keepTimers && !options.startTimer) options.startTimer = [](QTimer&) { return true; };
    window = std::make_unique<MainWindow>(services, options);
    started = window->setUp();
    // Ticks come from tick() alone.
    if (!keepTimers) {
      window->timeBaseTimer().stop();
      window->engineTimer().stop();
    }
    return *window;
  }

  // The motor example's scene beside its program, so that it opens with the rack.
  void addScene() {
    QFile::copy(QStringLiteral(ORVEX_SOURCE_DIR "/examples/motor/MOTOR.scene.json"),
                dir.filePath(QStringLiteral("motor/MOTOR.scene.json")));
  }

  // On, answering the program choice with the motor example, then one tick so
  // that the rack is drawn.
  void switchOn() {
    services.paths.push_back(programPath);
    window->onCommand(cmd::kSimulationOn);
    tick();
  }

  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      window->onTimeBaseTick();
      window->onEngineTick();
    }
  }

  Simulation& simulation() { return window->simulation(); }
  PlcMemory& memory() { return window->simulation().Memory(); }
  RackView* rack() { return window->rackWindow() ? window->rackWindow()->view() : nullptr; }
  QAction* action(int number) { return window->commandAction(number); }

  // A click at a point in rack coordinates (relative to RackOrigin).
  void click(Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(rack()->viewport(), button, Qt::NoModifier, rack()->origin() + at);
  }
  // The colour the rack shows at a point in rack coordinates.
  QColor pixel(QPoint at) {
    const QImage image = rack()->viewport()->grab().toImage();
    return image.pixelColor(rack()->origin() + at);
  }

  ProfileFile savedProfile() const {
    return ProfileFile::Load(QFile::encodeName(settingsPath).toStdString());
  }

  QTemporaryDir dir;
  QString programPath;
  QString settingsPath;
  MainWindowOptions options;
  ScriptedServices services;
  std::unique_ptr<MainWindow> window;
  bool started = false;
  bool keepTimers = false;
};

// A lit red LED has a light highlight in the middle: red dominates, not pure red.
inline bool IsRed(const QColor& c) {
  return c.red() > 150 && c.red() > c.green() * 3 / 2 && c.red() > c.blue() * 3 / 2;
}
inline bool IsDark(const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
inline bool IsLight(const QColor& c) { return c.red() > 170 && c.green() > 170 && c.blue() > 170; }

}  // namespace orvex::test
