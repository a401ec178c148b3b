// Command 217, "Servidor DDE" / "Servidor MME" / "Servidor NDDE": the main
// window's frame-level target that starts and stops the item server, and the
// desktop side of the publisher (its message boxes, the quit request, the
// clients' window messages served from the event loop).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

#include "simulation/simulation.h"
#include "ui/platform/command_target.h"
#include "exchange/publishing/publishing.h"

class QSocketNotifier;
class QWidget;

namespace orvex {

class Services;

class ServerCommands : public QObject, public CommandTarget, public PublisherHost {
 public:
  ServerCommands(Simulation& simulation, Services& services, QWidget* frame,
                 ItemLibraries libraries);
  ~ServerCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  // The kind of the settings or of the status configuration; a running server
  // keeps running and the next calls go to the new kind's library.
  void setServerKind(uint8_t kind) { publisher_.SetServerKind(kind); }
  // The items are published last in every engine tick while a server runs.
  bool publishing() const { return publishing_; }
  // The main window closes: a running server stops.
  void stop();
  Publisher& publisher() { return publisher_; }

  // PublisherHost
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  void Notice(std::string_view text, std::string_view caption, unsigned style) override;
  void PostQuit() override;

 private:
  struct PendingBox {
    QString text;
    QString caption;
    unsigned style = 0;
  };
  void scheduleNotices();
  void showNotices();

  Simulation& simulation_;
  Services& services_;
  QPointer<QWidget> frame_;
  Publisher publisher_;
  QSocketNotifier* messages_ = nullptr;
  // Notices wait here for the event loop; one is shown at a time, never one
  // inside another, and a text already waiting or open is not queued again.
  std::deque<PendingBox> pending_;
  std::optional<QString> showing_;
  bool scheduled_ = false;
  bool quitAfterNotices_ = false;
  bool publishing_ = false;
  int tickObserver_ = 0;
  int tickDemand_ = 0;
};

}  // namespace orvex
