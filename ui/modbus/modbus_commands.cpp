#include "ui/modbus/modbus_commands.h"

#include <QTimer>

#include "platform/host.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"

namespace orvex {
namespace {

// Why the server did not start, in the program's words.
QString StartFailure(const modbus::StartResult& result, const modbus::ModbusSettings& s) {
  const QString address = QString::fromStdString(s.address);
  QString why;
  switch (result.error) {
    case modbus::StartError::InUse:
      why = QStringLiteral("el puerto %1 ya está en uso").arg(s.port);
      break;
    case modbus::StartError::BadAddress:
      why = QStringLiteral("\"%1\" no es una dirección IPv4").arg(address);
      break;
    case modbus::StartError::NotHere:
      why = QStringLiteral("%1 no es una dirección de este equipo").arg(address);
      break;
    case modbus::StartError::BadPort:
      why = QStringLiteral("%1 no es un puerto TCP").arg(s.port);
      break;
    default:
      why = QString::fromStdString(result.reason);
  }
  return QStringLiteral("No se puede iniciar el servidor Modbus TCP en %1:%2\r\n%3")
      .arg(address)
      .arg(s.port)
      .arg(why);
}

}  // namespace

ModbusCommands::ModbusCommands(Simulation& simulation, ProfileFile& profile,
                               Services& services, QWidget* owner)
    : simulation_(simulation),
      profile_(profile),
      services_(services),
      owner_(owner),
      server_(simulation.Memory()) {
  settings_ = modbus::ReadModbusSettings(profile_);
  if (settings_.active) start();
}

ModbusCommands::~ModbusCommands() { stop(); }

bool ModbusCommands::handleCommand(int number) {
  if (number != cmd::kModbusServer) return false;
  if (server_.Running())
    stop();
  else
    start();
  remember();
  return true;
}

std::optional<CommandState> ModbusCommands::commandState(int number) const {
  if (number != cmd::kModbusServer) return std::nullopt;
  return CommandState{true, server_.Running()};
}

bool ModbusCommands::start() {
  const modbus::StartResult result = server_.Start(settings_.address, settings_.port);
  if (!result.ok) {
    settings_.active = false;
    services_.messageBox(owner_, StartFailure(result, settings_), QStringLiteral("Lumet"),
                         mb::kOk | mb::kIconStop);
    return false;
  }
  settings_.active = true;
  notifier_ = std::make_unique<QSocketNotifier>(server_.WaitHandle(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ModbusCommands::serve);
  return true;
}

void ModbusCommands::stop() {
  notifier_.reset();
  server_.Stop();
  settings_.active = false;
}

// A message box shown by a scan cycle runs its own event loop: requests that
// arrive meanwhile wait until the cycle has ended, as item pokes do.
void ModbusCommands::serve() {
  if (!notifier_) return;
  if (simulation_.InPass()) {
    notifier_->setEnabled(false);
    QTimer::singleShot(50, this, [this] {
      if (!notifier_) return;
      notifier_->setEnabled(true);
      serve();
    });
    return;
  }
  server_.Poll();
  // Requests beyond one poll's share wait for the next turn of the event loop,
  // after the ticks and the windows that are due.
  if (server_.HasLeftovers()) QTimer::singleShot(0, this, &ModbusCommands::serve);
}

// The settings file keeps the last choice, written with the others at exit.
void ModbusCommands::remember() { modbus::WriteModbusSettings(settings_, profile_); }

}  // namespace orvex
