// The desktop program's Modbus TCP server: the check item "Servidor Modbus TCP"
// of the Configuración menu, the server it starts and stops, and the socket
// notifier that serves requests from the event loop, between scan cycles.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <optional>

#include "simulation/simulation.h"
#include "modbus/modbus_server.h"
#include "modbus/modbus_settings.h"
#include "platform/profile_file.h"
#include "ui/platform/command_target.h"

class QWidget;

namespace orvex {

class Services;

class ModbusCommands : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  // Reads the [Modbus] settings from the settings file the main window has read
  // (and writes back at exit) and, when they say so, starts the server at once.
  // Messages are shown over owner.
  ModbusCommands(Simulation& simulation, ProfileFile& profile, Services& services,
                 QWidget* owner);
  ~ModbusCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  const modbus::Server& server() const { return server_; }

 private:
  bool start();
  void stop();
  void serve();
  void remember();

  Simulation& simulation_;
  ProfileFile& profile_;
  Services& services_;
  QWidget* owner_;
  modbus::ModbusSettings settings_;
  modbus::Server server_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvex
