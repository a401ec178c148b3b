#include "shell/ui/server_commands.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "platform/ui/commands.h"
#include "platform/ui/services.h"

namespace orvex {

ServerCommands::ServerCommands(Simulation& simulation, Services& services, QWidget* frame,
                               ItemLibraries libraries)
    : simulation_(simulation),
      services_(services),
      frame_(frame),
      publisher_(simulation.Memory(), *this, std::move(libraries)) {
  // A client's call into libquillon arrives as a message on the layer's socket;
  // it is served between ticks, never during one.
  if (publisher_.MessageDescriptor() >= 0) {
    messages_ = new QSocketNotifier(publisher_.MessageDescriptor(), QSocketNotifier::Read, this);
    connect(messages_, &QSocketNotifier::activated, this, [this] { publisher_.ServeMessages(); });
  }
}

ServerCommands::~ServerCommands() {
  // The descriptor goes with the publisher's window: no notifier may outlive it.
  delete messages_;
  messages_ = nullptr;
}

bool ServerCommands::handleCommand(int number) {
  if (number != cmd::kServer) return false;
  simulation_.SetServerActive(publisher_.Toggle());
  return true;
}

std::optional<CommandState> ServerCommands::commandState(int number) const {
  if (number != cmd::kServer) return std::nullopt;
  return CommandState{true, publisher_.Active()};
}

void ServerCommands::stop() {
  publisher_.Stop();
  simulation_.SetServerActive(false);
}

int ServerCommands::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  // Owned by the window that has the focus, the main window when none has.
  QWidget* owner = QApplication::activeWindow();
  if (!owner) owner = frame_;
  return services_.messageBox(
      owner, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), style);
}

void ServerCommands::PostQuit() {
  // As a posted quit message: the application ends once control is back in its
  // event loop, after the library's call has returned.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace orvex
