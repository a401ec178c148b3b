// The status windows' commands at frame level: "&Status" of the simulation
// (213) and of the controller (606), "&Status / Puerto COM" (407), and
// "&Fuentes" (406) while a status window is the active child. It owns the
// controller link the status window and forcing use, and follows the simulation:
// the open windows refresh at the end of every tick, the simulation's window is
// drawn anew at On and Off and placed beside the rack when it opens.
#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "ui/platform/command_target.h"
#include "status/controller_status.h"
#include "ui/status/status_window.h"

class QMdiArea;
class QWidget;

namespace orvex {

class Services;
class Simulation;
class ProfileFile;
struct Settings;

// What the status commands need of the main window, which lies in the layer
// above: its parts by reference, and the few things only it can do.
struct StatusFrame {
  QWidget& window;  // owner of the dialogs and message boxes
  QMdiArea& mdi;
  Simulation& simulation;
  Services& services;
  Settings& settings;
  ProfileFile& profile;  // the settings file the cells keep their keys in
  const QFont& statusFont;
  std::function<void(const QFont&)> setStatusFont;
  std::function<void(const QString&)> setServerMenuText;  // menu item 217
  std::function<void()> placeRack;  // the rack to its saved place unless minimised
  // The rack window's place in the MDI area while it is shown; null otherwise.
  std::function<QRect()> rackPlace;
};

class StatusCommands : public CommandTarget {
 public:
  explicit StatusCommands(StatusFrame frame);
  ~StatusCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  // The open windows, as the commands count them (a closing one no longer counts).
  bool pcStatusOpen() const { return pc_ && pc_->isOpen(); }
  bool agStatusOpen() const { return ag_ && ag_->isOpen(); }
  // At On: the rack (unless minimised) and the simulation's status window to
  // their saved places.
  void placeStatusWindows();

  // No controller is attached until a link is given.
  void setControllerLink(std::unique_ptr<ControllerStatus> link);
  ControllerStatus& controllerLink() { return *link_; }
  PcStatusWindow* pcWindow() const { return pc_; }
  AgStatusWindow* agWindow() const { return ag_; }

 private:
  void openPcStatus(const QString& caption);
  void openAgStatus(const QString& caption);
  void configure();
  void chooseFont(StatusWindow& window);
  StatusWindow* activeStatusWindow() const;
  void placeFirstPcStatus();

  // The place a first simulation status window was given beside the rack; the
  // window follows the rack while it still stands there.
  std::optional<WindowPlace> firstPcPlace_;

  StatusFrame frame_;
  int tickObserver_ = 0;
  int tickDemand_ = 0;
  int openObserver_ = 0;
  int switchObserver_ = 0;
  std::unique_ptr<ControllerStatus> link_;
  QPointer<PcStatusWindow> pc_;
  QPointer<AgStatusWindow> ag_;
};

}  // namespace orvex
