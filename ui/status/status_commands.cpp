#include "ui/status/status_commands.h"

#include <QMdiArea>
#include <algorithm>

#include "ui/platform/commands.h"
#include "ui/platform/services.h"
#include "simulation/simulation.h"
#include "shell/settings.h"
#include "ui/status/status_config_dialog.h"
#include "ui/status/status_window.h"

namespace orvex {

StatusCommands::StatusCommands(StatusFrame frame)
    : frame_(std::move(frame)), link_(std::make_unique<NoControllerStatus>()) {
  Simulation& simulation = frame_.simulation;
  tickObserver_ = simulation.AddTickObserver(TickPoint::AfterTick, [this](Simulation&) {
    if (pcStatusOpen()) pc_->refresh();
    if (agStatusOpen()) ag_->refresh();
  });
  openObserver_ = simulation.AddEventObserver(SimEvent::RackOpened, [this](Simulation&, int) {
    if (pcStatusOpen()) placeStatusWindows();
  });
  switchObserver_ = simulation.AddEventObserver(SimEvent::Switched, [this](Simulation&, int) {
    if (pcStatusOpen()) pc_->redrawAll();
  });
  // An open status window is refreshed at every tick, running or not.
  tickDemand_ = simulation.AddTickDemand([this] { return pcStatusOpen() || agStatusOpen(); });
}

// The windows go with the program; nothing is written any more.
StatusCommands::~StatusCommands() {
  frame_.simulation.RemoveTickObserver(tickObserver_);
  frame_.simulation.RemoveEventObserver(openObserver_);
  frame_.simulation.RemoveEventObserver(switchObserver_);
  frame_.simulation.RemoveTickDemand(tickDemand_);
  delete pc_.data();
  delete ag_.data();
}

void StatusCommands::setControllerLink(std::unique_ptr<ControllerStatus> link) {
  if (ag_) ag_->close();
  link_ = std::move(link);
}

bool StatusCommands::handleCommand(int number) {
  switch (number) {
    case cmd::kStatus:
      if (!pcStatusOpen()) openPcStatus(QStringLiteral("Status simulación"));
      return true;
    case cmd::kAgStatus:
      if (frame_.simulation.Running()) {
        frame_.services.messageBox(&frame_.window,
                                      QStringLiteral("No se puede obtener el Status\r\n"
                                                     "del Zizizezu mientas se ejecute\r\n"
                                                     "la simulacion en el Ordenador"),
                                      QStringLiteral("¡ A V I S O !"),
                                      mb::kOk | mb::kIconInformation);
      } else if (!agStatusOpen()) {
        openAgStatus(QStringLiteral("Status AG"));
      }
      return true;
    case cmd::kStatusPort:
      configure();
      return true;
    case cmd::kFonts:
      if (StatusWindow* status = activeStatusWindow()) {
        chooseFont(*status);
        return true;
      }
      return false;
    default:
      return false;
  }
}

std::optional<CommandState> StatusCommands::commandState(int number) const {
  switch (number) {
    case cmd::kStatus:
    case cmd::kAgStatus:
    case cmd::kStatusPort:
      return CommandState{};
    case cmd::kFonts:
      if (activeStatusWindow()) return CommandState{};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

StatusWindow* StatusCommands::activeStatusWindow() const {
  return qobject_cast<StatusWindow*>(frame_.mdi.activeSubWindow());
}

static StatusWindowContext MakeContext(const StatusFrame& frame, WindowPlace& place) {
  return {frame.simulation, frame.services, frame.profile, place, frame.statusFont};
}

namespace {

// Where a window of size goes so that it leaves the rack window at rack in
// view: to its right when room has space there, else below it, else in the far
// corner of the area, away from the CPU's switches and the first modules at the
// rack's left.
WindowPlace PlaceBesideRack(const QRect& rack, QSize size, QSize room) {
  const int w = size.width();
  const int h = size.height();
  if (rack.x() + rack.width() + w <= room.width()) return {rack.x() + rack.width(), rack.y(), w, h};
  if (rack.y() + rack.height() + h <= room.height()) return {rack.x(), rack.y() + rack.height(), w, h};
  return {std::max(0, room.width() - w), std::max(0, room.height() - h), w, h};
}

}  // namespace

// The settings' default place lies over the rack's RUN/STOP switch and its
// first input switches. While the simulation status window has that place (it
// was never moved) or still the one it was given here, it goes beside the rack
// whenever the rack is shown.
void StatusCommands::placeFirstPcStatus() {
  WindowPlace& place = frame_.settings.pcStatus;
  if (!(place == WindowPlace{} || (firstPcPlace_ && place == *firstPcPlace_))) return;
  const QRect rack = frame_.rackPlace ? frame_.rackPlace() : QRect();
  if (rack.isNull()) return;
  place = PlaceBesideRack(rack, QSize(place.width, place.height), frame_.mdi.viewport()->size());
  firstPcPlace_ = place;
}

void StatusCommands::openPcStatus(const QString& caption) {
  Settings& settings = frame_.settings;
  placeFirstPcStatus();
  auto* status = new PcStatusWindow(MakeContext(frame_, settings.pcStatus),
                                    ClampGrid(settings.pcRows, settings.pcColumns));
  status->setWindowTitle(caption);
  frame_.mdi.addSubWindow(status);
  status->placeAtSettings();
  pc_ = status;
  status->show();
  frame_.simulation.NoteTickDemand();
  if (frame_.simulation.Running()) placeStatusWindows();
}

void StatusCommands::openAgStatus(const QString& caption) {
  Settings& settings = frame_.settings;
  auto* status = new AgStatusWindow(MakeContext(frame_, settings.agStatus),
                                    ClampGrid(settings.agRows, settings.agColumns), *link_,
                                    settings.serialPort);
  status->setWindowTitle(caption);
  frame_.mdi.addSubWindow(status);
  status->placeAtSettings();
  ag_ = status;
  status->show();
  frame_.simulation.NoteTickDemand();
}

// Cancel gives all six values back; OK rebuilds an open window whose grid changed.
void StatusCommands::configure() {
  Settings& settings = frame_.settings;
  const Settings before = settings;
  auto menuText = [this](int kind) {
    frame_.setServerMenuText(QString::fromLatin1(ServerMenuText(kind)));
  };
  StatusConfigDialog dialog(settings, menuText, &frame_.window);
  if (frame_.services.execDialog(dialog) != QDialog::Accepted) {
    settings.pcRows = before.pcRows;
    settings.pcColumns = before.pcColumns;
    settings.agRows = before.agRows;
    settings.agColumns = before.agColumns;
    settings.serialPort = before.serialPort;
    settings.serverKind = before.serverKind;
    menuText(settings.serverKind);
    return;
  }
  if ((settings.pcRows != before.pcRows || settings.pcColumns != before.pcColumns) &&
      pcStatusOpen()) {
    if (pc_) pc_->close();
    openPcStatus(QStringLiteral("Status"));
  }
  if ((settings.agRows != before.agRows || settings.agColumns != before.agColumns) &&
      agStatusOpen()) {
    if (ag_) ag_->close();
    openAgStatus(QStringLiteral("Status"));
  }
}

void StatusCommands::chooseFont(StatusWindow& status) {
  QFont font = frame_.statusFont;
  if (!frame_.services.chooseFont(&frame_.window, font)) return;
  frame_.setStatusFont(font);
  status.applyFont(font);
}

// At On: the rack (unless minimised) and the simulation's status window to
// their saved places, side by side as the student left them.
void StatusCommands::placeStatusWindows() {
  frame_.placeRack();
  if (!pc_) return;
  placeFirstPcStatus();
  pc_->placeAtSettings();
}

}  // namespace orvex
