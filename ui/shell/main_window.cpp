#include "ui/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "ui/step/step_commands.h"
#include "ui/blocks/editor_commands.h"
#include "ui/modbus/modbus_commands.h"
#include "ui/platform/pictures.h"
#include "ui/platform/services.h"
#include "ui/rack/module_commands.h"
#include "ui/rack/rack_window.h"
#include "ui/shell/about_dialog.h"
#include "ui/platform/commands.h"
#include "ui/shell/menu.h"
#include "ui/status/trace_window.h"
#include "ui/scene/scene_window.h"
#include "ui/status/status_commands.h"
#include "ui/shell/server_commands.h"
#include "link/link_ports.h"
#include "link/serial_link.h"
#include "link/serial_link_status.h"
#include "ui/link/link_commands.h"

namespace orvex {

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool StartTimer(QTimer& timer) {
  timer.start();
  return timer.isActive();
}

// The commands that stay grayed while no block editor is open.
constexpr int kEditorCommands[] = {
    cmd::kCut,  cmd::kCopy,    cmd::kPaste,    cmd::kDelete, cmd::kClearAll, cmd::kUndo,
    cmd::kFind, cmd::kReplace, cmd::kFindNext, cmd::kSave,   cmd::kSaveAs,   cmd::kClose,
};

// The keys the Edición menu shows beside its items.
struct EditKey {
  int number;
  QKeyCombination keys;
};
constexpr EditKey kEditKeys[] = {
    {cmd::kUndo, Qt::ALT | Qt::Key_Backspace},
    {cmd::kCut, Qt::SHIFT | Qt::Key_Delete},
    {cmd::kCopy, Qt::CTRL | Qt::Key_Insert},
    {cmd::kPaste, Qt::SHIFT | Qt::Key_Insert},
    {cmd::kDelete, QKeyCombination(Qt::Key_Delete)},
    {cmd::kClearAll, Qt::CTRL | Qt::Key_Delete},
    {cmd::kFindNext, QKeyCombination(Qt::Key_F3)},
};

// The command target of a child window: the window itself or the widget it holds.
CommandTarget* TargetOf(QMdiSubWindow* window) {
  if (!window) return nullptr;
  if (auto* target = dynamic_cast<CommandTarget*>(window)) return target;
  return dynamic_cast<CommandTarget*>(window->widget());
}

const QColor kLightGray(192, 192, 192);

}  // namespace

QFont FontFromDescription(const FontDescription& description) {
  QFont font(QString::fromStdString(description.face).left(31));
  font.setPixelSize(description.height != 0 ? std::abs(description.height) : 13);
  font.setWeight(description.bold ? QFont::Bold : QFont::Normal);
  font.setItalic(description.italic);
  font.setFixedPitch(false);
  return font;
}

FontDescription DescriptionFromFont(const QFont& font) {
  FontDescription d;
  d.face = font.family().left(80).toStdString();
  if (font.pixelSize() > 0) {
    d.height = font.pixelSize();
  } else {
    const qreal dpi = qApp ? qApp->primaryScreen()->logicalDotsPerInchY() : 96.0;
    d.height = qRound(font.pointSizeF() * dpi / 72.0);
  }
  d.bold = font.weight() >= QFont::Bold;
  d.italic = font.italic();
  return d;
}

MainWindow::MainWindow(Services& services, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      options_(std::move(options)),
      simulation_(*this),
      settingsPath_(options_.settingsPath.empty() ? DefaultSettingsPath() : options_.settingsPath),
      presetProgram_(options_.programPath) {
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
  createMenus();
  // First, so that the rack window is open before the status windows place
  // themselves beside it.
  followRack();
  addCommandTarget(std::make_unique<TraceCommands>(simulation_, *mdi_, services_, profile_));
  addCommandTarget(std::make_unique<SceneCommands>(simulation_, *mdi_, services_, profile_));
  auto editors = std::make_unique<EditorCommands>(*this);
  editors_ = editors.get();
  addCommandTarget(std::move(editors));
  connect(this, &MainWindow::editorFontChanged, editors_, &EditorCommands::applyEditorFont);

  for (QTimer* timer : {&timer1_, &timer2_}) {
    timer->setInterval(50);
    timer->setTimerType(Qt::PreciseTimer);
  }
  connect(&timer1_, &QTimer::timeout, this, &MainWindow::onTimeBaseTick);
  connect(&timer2_, &QTimer::timeout, this, &MainWindow::onEngineTick);

  // Step-by-step window and module dialogs
  auto step = std::make_unique<StepCommands>(simulation_, services_, mdi_);
  stepCommands_ = step.get();
  addCommandTarget(std::move(step));
  auto modules = std::make_unique<ModuleCommands>(simulation_, services_, this);
  moduleCommands_ = modules.get();
  addCommandTarget(std::move(modules));

  auto status = std::make_unique<StatusCommands>(StatusFrame{
      *this, *mdi_, simulation_, services_, settings_, profile_, statusFont_,
      [this](const QFont& font) { setStatusFont(font); },
      [this](const QString& text) {
        // The dialog has changed the kind in the settings: the item server's
        // next calls go to its library.
        if (QAction* server = commandAction(cmd::kServer)) server->setText(text);
        if (server_) server_->setServerKind(settings_.serverKind);
      },
      [this] {
        if (rack_ && !rack_->isMinimized()) rack_->placeAtSettings();
      },
      [this] {
        return rack_ && rack_->isVisible() && !rack_->isMinimized() ? rack_->geometry() : QRect();
      }});
  statusCommands_ = status.get();
  addCommandTarget(std::move(status));
  auto server = std::make_unique<ServerCommands>(simulation_, services_, this, LoadItemLibraries());
  server_ = server.get();
  addCommandTarget(std::move(server));
}

MainWindow::~MainWindow() {
  simulation_.SetTickDemandListener(nullptr);
  timer1_.stop();
  timer2_.stop();
  // The rack belongs to the MDI area; it must not call back into a simulation
  // that is going away.
  if (rack_) rack_->closeFromProgram();
}

void MainWindow::createMenus() {
  const std::span<const MenuPopup> popups = MainMenu();
  for (size_t i = 0; i < popups.size(); ++i) {
    const MenuPopup& popup = popups[i];
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
    for (const MenuCommand& c : popup.commands) {
      if (c.number == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(c.text));
      action->setData(c.number);
      const int number = c.number;
      connect(action, &QAction::triggered, this, [this, number] { onCommand(number); });
      actions_.insert(number, action);
    }
    if (static_cast<int>(i) == kWindowMenuIndex) {
      windowMenu_ = menu;
      connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    }
  }
  // The accelerator table "Ventanas".
  commandAction(cmd::kCascade)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  commandAction(cmd::kTile)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
  // Saving needs no focus in the editor: it writes what the editor holds.
  commandAction(cmd::kSave)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // The edit keys change a text, so they act only in the editor that has the
  // focus, never in one hidden behind the rack or a status window: each
  // editor's window takes these actions when it becomes active.
  for (const EditKey& key : kEditKeys) {
    QAction* action = commandAction(key.number);
    action->setShortcut(QKeySequence(key.keys));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editKeyActions_.append(action);
  }
  for (int number : {cmd::kAutoSyntax, cmd::kAutoMinimize, cmd::kLoadDataBlocks, cmd::kStepByStep,
                     cmd::kServer, cmd::kModbusServer})
    commandAction(number)->setCheckable(true);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (CommandTarget* target = TargetOf(window); target && target->isEditor())
      for (QAction* action : editKeyActions_)
        if (!window->actions().contains(action)) window->addAction(action);
    updateMenus();
  });
}

QAction* MainWindow::commandAction(int number) const { return actions_.value(number); }

// The window list below the arrangement commands, rebuilt each time the popup opens.
void MainWindow::updateWindowMenu() {
  for (QAction* action : windowMenu_->actions())
    if (action->property("windowList").toBool()) {
      windowMenu_->removeAction(action);
      action->deleteLater();
    }
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  if (windows.isEmpty()) return;
  QAction* separator = windowMenu_->addSeparator();
  separator->setProperty("windowList", true);
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle())
                               : QStringLiteral("%1 %2").arg(i + 1).arg(window->windowTitle());
    QAction* action = windowMenu_->addAction(text);
    action->setProperty("windowList", true);
    action->setCheckable(true);
    action->setChecked(window == mdi_->activeSubWindow());
    connect(action, &QAction::triggered, this, [this, window] {
      if (mdi_->subWindowList().contains(window)) mdi_->setActiveSubWindow(window);
    });
  }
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

bool MainWindow::setUp() {
  updateMenus();
  if (!createSystemTimer(timer1_, "Lumet")) return false;
  if (!createSystemTimer(timer2_, "ZIZIZEZU")) {
    timer1_.stop();
    return false;
  }
  timersMade_ = true;
  simulation_.SetTickDemandListener([this] { updateTickTimers(); });
  readSettings();
  prepareDefaultRack();
  attachControllerLink();
  // The controller's memory is clear: the simulation clears it when it is made.
  // The Modbus TCP server: its menu item and its section of the settings file.
  addCommandTarget(
      std::make_unique<ModbusCommands>(simulation_, profile_, services_, this));
  updateMenus();
  // The position is the frame's, as the settings keep it: the title bar of a
  // window at 0, 0 stays on the screen.
  normalPlace_ = QRect(settings_.posX, settings_.posY, settings_.width, settings_.height);
  move(normalPlace_.topLeft());
  resize(normalPlace_.size());
  if (settings_.maximized == 1)
    showMaximized();
  else
    show();
  setServerKind(settings_.serverKind);
  // Nothing runs yet: the timers rest until something needs the ticks.
  updateTickTimers();
  showAbout();
  // Closed while the about box was shown: there is no event loop yet that the
  // last window's close could end, so the program ends here.
  return !shutDown_;
}

// The serial link to a real controller, on the devices of [PuertosSerie]: the
// controller's status window and forcing, the block transfer and the controller
// commands share it.
void MainWindow::attachControllerLink() {
  auto serial = std::make_shared<SerialLink>(ReadLinkPorts(profile_));
  statusCommands_->setControllerLink(std::make_unique<SerialLinkStatus>(serial));
  auto commands = std::make_unique<LinkCommands>(*this, *editors_, serial, settings_.serialPort);
  linkCommands_ = commands.get();
  addCommandTarget(std::move(commands));
}

void MainWindow::readSettings() {
  profile_ = ProfileFile::Load(settingsPath_);
  settings_ = ReadSettings(profile_);
  rackPlaceStored_ = profile_.HasKey("VentanaEjecucion", "VentPCX");
  editorFont_ = FontFromDescription(settings_.editorFont);
  statusFont_ = FontFromDescription(settings_.statusFont);
  simulation_.Parsing().autoSyntax = settings_.autoSyntax;
  simulation_.SetAutoMinimize(settings_.autoMinimize);
  simulation_.SetLoadDataBlocks(settings_.loadDataBlocks);
}

// The settings folder keeps a ZIZIZEZU.CFG of its own, made at the first start,
// for program folders that have neither their .CFG nor a default.
void MainWindow::prepareDefaultRack() {
  std::filesystem::path folder = settingsPath_.parent_path();
  if (folder.empty()) folder = ".";
  simulation_.SetDefaultConfigurationFolder(folder);
  if (const WriteResult written = EnsureDefaultConfiguration(folder); !written)
    services_.messageBox(this,
                         QStringLiteral("No se puede escribir el fichero de configuración\r\n") +
                             QString::fromStdString((folder / kDefaultConfigurationFile).string()) +
                             QStringLiteral("\r\n(") + QString::fromStdString(written.reason) +
                             QStringLiteral(")"),
                         QStringLiteral("ERROR"), mb::kOk | mb::kIconStop);
}

bool MainWindow::writeSettings() {
  const bool iconOrFull = isMaximized() || isMinimized();
  const QRect place = iconOrFull ? normalPlace_ : QRect(pos(), size());
  settings_.posX = place.x();
  settings_.posY = place.y();
  settings_.width = place.width();
  settings_.height = place.height();
  settings_.maximized = iconOrFull ? 1 : 0;
  WriteSettings(settings_, profile_);
  if (profile_.Save(settingsPath_)) return true;
  services_.messageBox(this,
                       QStringLiteral("No se puede escribir el fichero de configuración\r\n") +
                           QString::fromStdString(settingsPath_.string()),
                       QStringLiteral("ERROR"), mb::kOk | mb::kIconStop);
  return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (shutDown_) {
    event->accept();
    return;
  }
  timer1_.stop();
  timer2_.stop();
  closing_ = true;
  if (!closeAll()) {
    // A child refused to close (an editor with unsaved changes): keep running.
    closing_ = false;
    updateTickTimers();
    event->ignore();
    return;
  }
  server_->stop();
  writeSettings();
  shutDown_ = true;
  closing_ = false;
  event->accept();
  // The program ends: an about box still shown would keep it waiting.
  if (about_) about_->reject();
}

// The place of the window in its normal state, frame position and inner size,
// for the settings written while it is maximised or minimised.
void MainWindow::notePlace() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  normalPlace_ = QRect(pos(), size());
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (isVisible()) notePlace();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (isVisible()) notePlace();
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

void MainWindow::addCommandTarget(std::unique_ptr<CommandTarget> target) {
  targets_.push_back(std::move(target));
  updateMenus();
}

CommandTarget* MainWindow::activeChildTarget() const { return TargetOf(mdi_->activeSubWindow()); }

int MainWindow::editorCount() const {
  int count = 0;
  for (QMdiSubWindow* window : mdi_->subWindowList())
    if (CommandTarget* target = TargetOf(window); target && target->isEditor()) ++count;
  return count;
}

void MainWindow::onCommand(int number) {
  bool handled = false;
  if (CommandTarget* child = activeChildTarget()) handled = child->handleCommand(number);
  for (size_t i = 0; !handled && i < targets_.size(); ++i) handled = targets_[i]->handleCommand(number);
  if (!handled) handleOwnCommand(number);
  updateMenus();
}

void MainWindow::updateMenus() {
  CommandTarget* child = activeChildTarget();
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
    const int number = it.key();
    std::optional<CommandState> state;
    if (child) state = child->commandState(number);
    for (size_t i = 0; !state && i < targets_.size(); ++i) state = targets_[i]->commandState(number);
    if (!state) state = ownCommandState(number);
    QAction* action = it.value();
    action->setEnabled(state && state->enabled);
    if (action->isCheckable()) action->setChecked(state && state->checked);
  }
}

std::optional<CommandState> MainWindow::ownCommandState(int number) const {
  for (int editorCommand : kEditorCommands)
    if (number == editorCommand) return CommandState{editorCount() > 0, false};
  switch (number) {
    // The window commands arrange whatever child windows there are.
    case cmd::kCascade:
    case cmd::kTile:
    case cmd::kArrangeIcons:
      return CommandState{!mdi_->subWindowList().isEmpty(), false};
    case cmd::kExit:
    case cmd::kSaveModules:
    case cmd::kLoadModules:
    case cmd::kClearModules:
    case cmd::kFonts:
    case cmd::kAbout:
      return CommandState{};
    case cmd::kAutoSyntax:
      return CommandState{true, settings_.autoSyntax};
    case cmd::kAutoMinimize:
      return CommandState{true, settings_.autoMinimize};
    case cmd::kLoadDataBlocks:
      return CommandState{true, settings_.loadDataBlocks};
    case cmd::kSimulationOn:
      return CommandState{!simulation_.Loaded(), false};
    case cmd::kSimulationOff:
      return CommandState{simulation_.Loaded(), false};
    default:
      return std::nullopt;
  }
}

bool MainWindow::handleOwnCommand(int number) {
  switch (number) {
    case cmd::kClose:
      closeAll();
      break;
    case cmd::kExit:
      close();
      break;
    case cmd::kSaveModules:
      simulation_.SaveConfiguration();
      break;
    case cmd::kLoadModules:
      simulation_.LoadConfiguration();
      break;
    case cmd::kClearModules:
      simulation_.ClearConfiguration();
      break;
    case cmd::kFonts:
      chooseFonts();
      break;
    case cmd::kAutoSyntax:
      toggleAutoSyntax();
      break;
    case cmd::kAutoMinimize:
      toggleAutoMinimize();
      break;
    case cmd::kLoadDataBlocks:
      settings_.loadDataBlocks = !settings_.loadDataBlocks;
      simulation_.SetLoadDataBlocks(settings_.loadDataBlocks);
      break;
    case cmd::kSimulationOn:
      simulation_.On();
      break;
    case cmd::kSimulationOff:
      simulation_.Off();
      break;
    case cmd::kCascade:
      mdi_->cascadeSubWindows();
      break;
    case cmd::kTile:
      mdi_->tileSubWindows();
      break;
    case cmd::kArrangeIcons:
      arrangeIcons();
      break;
    case cmd::kAbout:
      showAbout();
      break;
    default:
      return false;
  }
  return true;
}

// "&Cerrar": every changed editor is asked first; only when none cancels, the
// simulation goes off, the data blocks go and every child window closes. False
// when the user cancelled (or a child refused), with everything left as it was.
bool MainWindow::closeAll() {
  if (!editors_->askAllToSave()) return false;
  simulation_.Off();
  simulation_.ClearDataBlocks();
  mdi_->closeAllSubWindows();
  return mdi_->subWindowList().isEmpty();
}

void MainWindow::chooseFonts() {
  QFont font = editorFont_;
  if (!services_.chooseFont(this, font)) return;
  // OK without a change keeps the stored description as it was: the font built
  // from it does not give back every value (a face cut to 31 characters).
  if (font == editorFont_) return;
  editorFont_ = font;
  settings_.editorFont = DescriptionFromFont(font);
  Q_EMIT editorFontChanged(editorFont_);
}

void MainWindow::toggleAutoSyntax() {
  settings_.autoSyntax = !settings_.autoSyntax;
  simulation_.Parsing().autoSyntax = settings_.autoSyntax;
  if (simulation_.RackOpen())
    services_.messageBox(this,
                         QStringLiteral("Poner el autómata en OFF para\r\n"
                                        "que los cambios tengan efecto."),
                         QStringLiteral("¡ A V I S O !"), mb::kOk | mb::kIconInformation);
}

void MainWindow::toggleAutoMinimize() {
  settings_.autoMinimize = !settings_.autoMinimize;
  simulation_.SetAutoMinimize(settings_.autoMinimize);
}

// Minimised children in a row along the bottom of the MDI area.
void MainWindow::arrangeIcons() {
  int x = 0;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    window->move(x, mdi_->viewport()->height() - size.height());
    x += size.width();
  }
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

// Host

int MainWindow::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  // Qt does not fire a timer again while its own handler is still running, so a
  // box opened by a scan cycle (an error report) would hold the engine ticks
  // back. A relay timer keeps them coming while the box is shown: the first one
  // carries out the stop, and the outputs go dark as the report appears.
  QTimer relay;
  if (inEngineTick_) {
    relay.setInterval(timer2_.interval());
    relay.setTimerType(Qt::PreciseTimer);
    connect(&relay, &QTimer::timeout, this, [this] { simulation_.EngineTick(); });
    relay.start();
  }
  return services_.messageBox(this, Utf8(text), Utf8(caption), style);
}

int MainWindow::StatementErrorBox(std::string_view text, std::string_view caption) {
  return MessageBox(text, caption, mb::kOk | mb::kFixedFirstLine);
}

void MainWindow::Beep() { services_.beep(); }

void MainWindow::SetWaitCursor(bool on) { services_.setWaitCursor(on); }

void MainWindow::StateChanged() { updateMenus(); }

bool MainWindow::ChooseProgramFile(std::string& path) {
  QString chosen;
  if (!presetProgram_.isEmpty()) {
    chosen = presetProgram_;
    presetProgram_.clear();
  } else {
    const QStringList filters = {QStringLiteral("Módulos OB 1 (*.O01 *.o01)"),
                                 QStringLiteral("Módulos PB 1 (*.P01 *.p01)")};
    // The dialog opens in the program's folder, the current directory of the
    // simulation, as it would once the last choice had moved there.
    chosen = QDir(QFile::decodeName(simulation_.Directory().string().c_str())).absolutePath();
    if (!services_.openFile(this, QStringLiteral("Abrir"), filters, chosen)) return false;
  }
  path = QFile::encodeName(chosen).toStdString();
  return true;
}

void MainWindow::followRack() {
  simulation_.AddEventObserver(SimEvent::RackOpened, [this](Simulation&, int) { openRack(); });
  simulation_.AddEventObserver(SimEvent::RackClosed, [this](Simulation&, int) { closeRack(); });
  simulation_.AddEventObserver(SimEvent::RackChanged, [this](Simulation&, int) {
    if (rack_) rack_->repaintAll();
  });
  simulation_.AddEventObserver(SimEvent::PanelsClosed, [this](Simulation&, int slot) {
    if (rack_) rack_->closePanels(slot);
  });
  simulation_.AddTickObserver(TickPoint::AfterPass, [this](Simulation&) {
    if (rack_) rack_->refresh();
  });
}

void MainWindow::openRack() {
  if (rack_) rack_->closeFromProgram();
  auto* rack = new RackWindow(simulation_, services_, settings_.rack);
  rack->setWindowTitle(QString::fromStdString(simulation_.ProgramName()));
  mdi_->addSubWindow(rack);
  rack->placeAtSettings();
  connect(rack, &RackWindow::closedByUser, this, &MainWindow::rackClosedByUser);
  connect(rack->view(), &RackView::moduleDialogRequested, this,
          [this](int slot) { moduleCommands_->rackDoubleClick(slot); });
  rack_ = rack;
  rack->show();
  // A first start has no place for the rack yet: the stored default would show
  // a corner of the CPU. From then on the rack records its own place.
  if (!rackPlaceStored_) rack->placeToShowAll(mdi_->viewport()->size());
  rackPlaceStored_ = true;
}

void MainWindow::closeRack() {
  if (!rack_) return;
  RackWindow* rack = rack_;
  rack_ = nullptr;
  rack->closeFromProgram();
}

void MainWindow::rackClosedByUser() {
  rack_ = nullptr;
  simulation_.RackClosedByUser();
}

void MainWindow::StepModeChanged(bool on) {
  if (on)
    stepCommands_->open();
  else
    stepCommands_->close();
}

void MainWindow::setServerKind(uint8_t kind) {
  settings_.serverKind = kind;
  server_->setServerKind(kind);
  if (kind >= kServerDde && kind <= kServerNdde)
    commandAction(cmd::kServer)->setText(QString::fromStdString(Publisher::MenuText(kind)));
}

void MainWindow::setStatusFont(const QFont& font) {
  statusFont_ = font;
  settings_.statusFont = DescriptionFromFont(font);
}

// Block editors

std::vector<EditorText> MainWindow::EditorTexts() { return editors_->editorTexts(); }
int MainWindow::EditorCount() { return editors_->editorCount(); }
void MainWindow::MinimizeEditors() { editors_->minimizeEditors(); }
void MainWindow::SetEditorText(const std::string& fileName, const std::string& text) {
  editors_->setEditorText(fileName, text);
}
void MainWindow::ShowStatementLine(char blockType, int blockNumber, int line) {
  editors_->showStatementLine(blockType, blockNumber, line);
}

}  // namespace orvex
