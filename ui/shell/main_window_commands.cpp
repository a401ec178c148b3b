// The menu bar built from its table, the frame-level command targets in the
// order they are asked, the routing of a command and of the menu states, and the
// commands the main window carries out itself.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "link/link_ports.h"
#include "link/serial_link.h"
#include "link/serial_link_status.h"
#include "ui/blocks/editor_commands.h"
#include "ui/grading/grade_commands.h"
#include "ui/link/link_commands.h"
#include "ui/modbus/modbus_commands.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"
#include "ui/scene/scene_window.h"
#include "ui/rack/module_commands.h"
#include "ui/shell/main_window.h"
#include "ui/shell/menu.h"
#include "ui/shell/server_commands.h"
#include "ui/status/status_commands.h"
#include "ui/status/trace_window.h"
#include "ui/step/step_commands.h"

namespace orvex {

namespace {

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

// Adds a target last; its typed pointer serves the calls that are not commands.
template <typename Target>
Target* Append(std::vector<std::unique_ptr<CommandTarget>>& targets, std::unique_ptr<Target> target) {
  Target* added = target.get();
  targets.push_back(std::move(target));
  return added;
}

}  // namespace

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

// Every frame-level target, in the order a command and a menu state ask them
// after the active child. They are made once the settings are read: the link
// takes its ports and the Modbus server its section from the settings file.
void MainWindow::createCommandTargets() {
  // First, so that the rack window is open before the status windows place
  // themselves beside it.
  followRack();
  Append(targets_, std::make_unique<TraceCommands>(simulation_, *mdi_, services_, profile_));
  Append(targets_, std::make_unique<SceneCommands>(simulation_, *mdi_, services_, profile_));
  editors_ = Append(targets_, std::make_unique<EditorCommands>(*this));
  connect(this, &MainWindow::editorFontChanged, editors_, &EditorCommands::applyEditorFont);
  stepCommands_ = Append(targets_, std::make_unique<StepCommands>(simulation_, services_, mdi_));
  moduleCommands_ = Append(targets_, std::make_unique<ModuleCommands>(simulation_, services_, this));
  statusCommands_ = Append(targets_, createStatusCommands());
  server_ = Append(targets_, std::make_unique<ServerCommands>(simulation_, services_, this,
                                                              LoadItemLibraries()));
  linkCommands_ = Append(targets_, createLinkCommands());
  Append(targets_, std::make_unique<ModbusCommands>(simulation_, profile_, services_, this));
  Append(targets_, std::make_unique<GradeCommands>(simulation_, services_, this, editors_));
}

std::unique_ptr<StatusCommands> MainWindow::createStatusCommands() {
  return std::make_unique<StatusCommands>(StatusFrame{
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
}

// The serial link to a real controller, on the devices of [PuertosSerie]: the
// controller's status window and forcing, the block transfer and the controller
// commands share it.
std::unique_ptr<LinkCommands> MainWindow::createLinkCommands() {
  auto serial = std::make_shared<SerialLink>(ReadLinkPorts(profile_));
  statusCommands_->setControllerLink(std::make_unique<SerialLinkStatus>(serial));
  return std::make_unique<LinkCommands>(*this, *editors_, serial, settings_.serialPort);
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

void MainWindow::setServerKind(uint8_t kind) {
  settings_.serverKind = kind;
  server_->setServerKind(kind);
  if (kind >= kServerDde && kind <= kServerNdde)
    commandAction(cmd::kServer)->setText(QString::fromStdString(Publisher::MenuText(kind)));
}

}  // namespace orvex
