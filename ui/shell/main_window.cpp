#include "ui/shell/main_window.h"

#include <QMdiArea>
#include <QScreen>

#include "ui/platform/pictures.h"
#include "ui/platform/services.h"
#include "ui/shell/about_dialog.h"

namespace orvex {

namespace {

bool StartTimer(QTimer& timer) {
  timer.start();
  return timer.isActive();
}

const QColor kLightGray(192, 192, 192);

}  // namespace

// The frame, its menu bar and its timers; what needs the settings waits for
// setUp().
MainWindow::MainWindow(Services& services, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      options_(std::move(options)),
      simulation_(host_),
      settingsPath_(options_.settingsPath.empty() ? DefaultSettingsPath() : options_.settingsPath),
      presetProgram_(options_.programPath) {
  createFrame();
  createMenus();
  createTimers();
}

MainWindow::~MainWindow() {
  simulation_.SetTickDemandListener(nullptr);
  timer1_.stop();
  timer2_.stop();
  // The rack belongs to the MDI area; it must not call back into a simulation
  // that is going away.
  if (rack_) rack_->closeFromProgram();
}

bool MainWindow::setUp() {
  updateMenus();
  if (!startTimers()) return false;
  simulation_.SetTickDemandListener([this] { updateTickTimers(); });
  readSettings();
  // The controller's memory is clear: the simulation clears it when it is made.
  prepareDefaultRack();
  createCommandTargets();
  updateMenus();
  placeAtSettings();
  setServerKind(settings_.serverKind);
  // Nothing runs yet: the timers rest until something needs the ticks.
  updateTickTimers();
  showAbout();
  // Closed while the about box was shown: there is no event loop yet that the
  // last window's close could end, so the program ends here.
  return !shutDown_;
}

void MainWindow::createFrame() {
  setObjectName(QStringLiteral("VentanaPrincipal"));
  setWindowTitle(QStringLiteral("Orvex"));
  setWindowIcon(NamedIcon(QStringLiteral("Zizizezu")));
  move(0, 0);
  resize(640, 480);

  mdi_ = new QMdiArea(this);
  mdi_->setBackground(kLightGray);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
}

// Timer 1 drives the time base, timer 2 the engine; both every 50 ms.
void MainWindow::createTimers() {
  for (QTimer* timer : {&timer1_, &timer2_}) {
    timer->setInterval(50);
    timer->setTimerType(Qt::PreciseTimer);
  }
  connect(&timer1_, &QTimer::timeout, this, &MainWindow::onTimeBaseTick);
  connect(&timer2_, &QTimer::timeout, this, &MainWindow::onEngineTick);
}

// Both system timers, each retried while the user asks to; false when the user
// gave up, with neither left running.
bool MainWindow::startTimers() {
  if (!createSystemTimer(timer1_, "Lumet")) return false;
  if (!createSystemTimer(timer2_, "ZIZIZEZU")) {
    timer1_.stop();
    return false;
  }
  timersMade_ = true;
  return true;
}

bool MainWindow::createSystemTimer(QTimer& timer, const char* caption) {
  for (;;) {
    const bool started = options_.startTimer ? options_.startTimer(timer) : StartTimer(timer);
    if (started) return true;
    const int answer =
        services_.messageBox(this, QStringLiteral("No se puede crear el temporizador"),
                             QString::fromUtf8(caption), mb::kRetryCancel);
    if (answer != mb::kIdRetry) return false;
  }
}

void MainWindow::updateTickTimers() {
  if (!timersMade_ || closing_ || shutDown_) return;
  const bool needed = simulation_.NeedsTicks();
  for (QTimer* timer : {&timer1_, &timer2_}) {
    if (timer->isActive() == needed) continue;
    if (!needed)
      timer->stop();
    else if (options_.startTimer)
      options_.startTimer(*timer);
    else
      timer->start();
  }
}

void MainWindow::onTimeBaseTick() { simulation_.TimeBaseTick(); }
void MainWindow::onEngineTick() {
  inEngineTick_ = true;
  simulation_.EngineTick();
  inEngineTick_ = false;
}

void MainWindow::showAbout() {
  AboutDialog about(this);
  about_ = &about;
  centreOnShownFrame(about);
  services_.execDialog(about);
}

// Qt centres a dialog on its parent's geometry, which right after
// showMaximized() is still the normal rectangle until the window manager has
// maximised the frame. The box goes to the middle of the window as it is shown:
// the screen's available area when maximised.
void MainWindow::centreOnShownFrame(QDialog& dialog) {
  const QRect shown =
      isMaximized() && screen() ? screen()->availableGeometry() : frameGeometry();
  dialog.adjustSize();
  QRect place = dialog.frameGeometry();
  place.moveCenter(shown.center());
  dialog.move(place.topLeft());
}

}  // namespace orvex
