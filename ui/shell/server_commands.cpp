#include "ui/shell/server_commands.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "ui/platform/commands.h"
#include "ui/platform/services.h"

namespace orvex {

ServerCommands::ServerCommands(Simulation& simulation, Services& services, QWidget* frame,
                               ItemLibraries libraries)
    : simulation_(simulation),
      services_(services),
      frame_(frame),
      publisher_(simulation.Memory(), *this, std::move(libraries)) {
  tickObserver_ = simulation_.AddTickObserver(TickPoint::AfterTick, [this](Simulation&) {
    if (publishing_) publisher_.Tick();
  });
  // Published items are pushed, and pokes taken, at every tick, running or not.
  tickDemand_ = simulation_.AddTickDemand([this] { return publishing_; });
  // A client's call into libquillon arrives as a message on the layer's socket;
  // it is served between ticks, never during one.
  if (publisher_.MessageDescriptor() >= 0) {
    messages_ = new QSocketNotifier(publisher_.MessageDescriptor(), QSocketNotifier::Read, this);
    connect(messages_, &QSocketNotifier::activated, this, [this] { publisher_.ServeMessages(); });
  }
}

ServerCommands::~ServerCommands() {
  simulation_.RemoveTickObserver(tickObserver_);
  simulation_.RemoveTickDemand(tickDemand_);
  // The descriptor goes with the publisher's window: no notifier may outlive it.
  delete messages_;
  messages_ = nullptr;
}

bool ServerCommands::handleCommand(int number) {
  if (number != cmd::kServer) return false;
  publishing_ = publisher_.Toggle();
  simulation_.NoteTickDemand();
  return true;
}

std::optional<CommandState> ServerCommands::commandState(int number) const {
  if (number != cmd::kServer) return std::nullopt;
  return CommandState{true, publisher_.Active()};
}

void ServerCommands::stop() {
  publisher_.Stop();
  publishing_ = false;
  simulation_.NoteTickDemand();
}

int ServerCommands::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  // Owned by the window that has the focus, the main window when none has.
  QWidget* owner = QApplication::activeWindow();
  if (!owner) owner = frame_;
  return services_.messageBox(
      owner, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), style);
}

void ServerCommands::Notice(std::string_view text, std::string_view caption, unsigned style) {
  const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (showing_ == t) return;
  for (const PendingBox& box : pending_)
    if (box.text == t) return;
  pending_.push_back(
      {t, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), style});
  scheduleNotices();
}

void ServerCommands::scheduleNotices() {
  if (scheduled_ || showing_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        scheduled_ = false;
        showNotices();
      },
      Qt::QueuedConnection);
}

// Each box runs its own event loop: what comes meanwhile is queued, and this
// loop shows it after the box is closed.
void ServerCommands::showNotices() {
  if (showing_) return;
  while (!pending_.empty()) {
    const PendingBox box = pending_.front();
    pending_.pop_front();
    showing_ = box.text;
    MessageBox(box.text.toStdString(), box.caption.toStdString(), box.style);
  }
  showing_.reset();
  if (quitAfterNotices_) {
    quitAfterNotices_ = false;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  }
}

void ServerCommands::PostQuit() {
  // As a posted quit message: the application ends once control is back in its
  // event loop, after the library's call has returned and after the boxes
  // that tell why.
  if (showing_ || !pending_.empty()) {
    quitAfterNotices_ = true;
    scheduleNotices();
    return;
  }
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace orvex
