// The main window: the MDI frame whose menu carries every command of the
// program, the owner of the two 50 ms timers that drive the simulation, of the
// settings read at set-up and written at shutdown, of the fonts and of the child
// windows. It is the Simulation's Host, and it keeps the rack window in step with
// the simulation's rack.
#pragma once

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/blocks/editor_frame.h"
#include "platform/host.h"
#include "simulation/simulation.h"
#include "ui/platform/command_target.h"
#include "platform/profile_file.h"
#include "ui/rack/rack_window.h"
#include "shell/settings.h"

class QAction;
class QDialog;
class QMdiArea;
class QMenu;

namespace orvex {

class ModuleCommands;
class EditorCommands;
class Services;
class StepCommands;
class StatusCommands;
class ServerCommands;
class LinkCommands;

struct MainWindowOptions {
  // LUMET.INI; empty for DefaultSettingsPath().
  std::filesystem::path settingsPath;
  // Answers the first program choice without the file dialog.
  QString programPath;
  // Starts a system timer and answers whether it runs; tests make it fail.
  std::function<bool(QTimer&)> startTimer;
};

// Fonts built from their descriptions in the settings, and back.
QFont FontFromDescription(const FontDescription& description);
FontDescription DescriptionFromFont(const QFont& font);

class MainWindow : public QMainWindow, public Host, public EditorFrame {
  Q_OBJECT

 public:
  explicit MainWindow(Services& services, MainWindowOptions options = {},
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // The set-up after creation: menu states, timers, settings, memory, window
  // place, the about box. False when the program ends instead: the user gave up
  // creating a timer, or the window was closed while the about box was shown.
  bool setUp();
  // The window has closed for good: the settings are written.
  bool hasShutDown() const { return shutDown_; }

  // Every menu command arrives here by its number: the active child handles it
  // first, then the frame-level targets, then the main window itself.
  void onCommand(int number);
  // Derives every menu item's enabled and checked state from the simulation, the
  // child windows and the targets; the one place that sets them. A command that
  // nobody handles stays greyed.
  void updateMenus() override;
  // A frame-level handler of one subsystem's commands (the editors' new, open
  // and print; the status windows' commands). The main window owns it.
  void addCommandTarget(std::unique_ptr<CommandTarget> target);
  // The active child window's command target, if it has one.
  CommandTarget* activeChildTarget() const;
  // The open block editors (children whose target says isEditor()).
  int editorCount() const;
  Services& services() override { return services_; }

  QAction* commandAction(int number) const;
  QMdiArea* mdiArea() const override { return mdi_; }
  RackWindow* rackWindow() const { return rack_; }
  Simulation& simulation() override { return simulation_; }
  Settings& settings() { return settings_; }
  // The item server's kind (Varios/Servidor): the caption of command 217 and the
  // library of the next calls; a running server keeps running.
  void setServerKind(uint8_t kind);
  ServerCommands* serverCommands() const { return server_; }
  // Block transfer and controller commands; null until set-up has read the settings.
  LinkCommands* linkCommands() const { return linkCommands_; }
  const QFont& editorFont() const override { return editorFont_; }
  QWidget* frameWidget() override { return this; }
  Host& host() override { return *this; }
  const QFont& statusFont() const { return statusFont_; }
  QTimer& timeBaseTimer() { return timer1_; }
  QTimer& engineTimer() { return timer2_; }

  // Status windows: their frame-level commands, the settings file their cells
  // keep their keys in, the status font chosen with 406.
  StatusCommands& statusCommands() { return *statusCommands_; }
  ProfileFile& profile() { return profile_; }
  void setStatusFont(const QFont& font);

 public Q_SLOTS:
  // Timer 1 and timer 2.
  void onTimeBaseTick();
  void onEngineTick();

 Q_SIGNALS:
  // The editor font changed ("&Fuentes"); the editors take it.
  void editorFontChanged(const QFont& font);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Host
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  int StatementErrorBox(std::string_view text, std::string_view caption) override;
  void Beep() override;
  void SetWaitCursor(bool on) override;
  void StateChanged() override;
  bool ChooseProgramFile(std::string& path) override;
  void StepModeChanged(bool on) override;

  // Block editors (ui/blocks/editor_commands.h)
  std::vector<EditorText> EditorTexts() override;
  int EditorCount() override;
  void MinimizeEditors() override;
  void SetEditorText(const std::string& fileName, const std::string& text) override;
  void ShowStatementLine(char blockType, int blockNumber, int line) override;

 public:
  EditorCommands& editorCommands() { return *editors_; }

 private:
  void createMenus();
  void updateWindowMenu();
  // Starts the two timers when a tick has work (Simulation::NeedsTicks) and
  // stops them when none has: an idle program wakes nobody.
  void updateTickTimers();
  bool handleOwnCommand(int number);
  std::optional<CommandState> ownCommandState(int number) const;
  bool createSystemTimer(QTimer& timer, const char* caption);
  void readSettings();
  void attachControllerLink();
  void prepareDefaultRack();
  bool writeSettings();
  bool closeAll();
  void chooseFonts();
  void toggleAutoSyntax();
  void toggleAutoMinimize();
  void arrangeIcons();
  void showAbout();
  void centreOnShownFrame(QDialog& dialog);
  // The rack window follows the simulation's rack.
  void followRack();
  void openRack();
  void closeRack();
  void rackClosedByUser();
  void notePlace();

  Services& services_;
  MainWindowOptions options_;
  Simulation simulation_;
  Settings settings_;
  ProfileFile profile_;
  std::filesystem::path settingsPath_;
  QFont editorFont_;
  QFont statusFont_;
  QTimer timer1_;
  QTimer timer2_;
  bool inEngineTick_ = false;  // inside the handler of timer 2
  bool timersMade_ = false;    // set-up started both timers once
  bool closing_ = false;       // closeEvent asks the children: no ticks meanwhile
  QMdiArea* mdi_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QHash<int, QAction*> actions_;
  QList<QAction*> editKeyActions_;  // the Edición items with a key, added to each editor
  std::vector<std::unique_ptr<CommandTarget>> targets_;
  StatusCommands* statusCommands_ = nullptr;  // one of targets_
  EditorCommands* editors_ = nullptr;  // owned by targets_
  ServerCommands* server_ = nullptr;  // one of targets_
  QPointer<RackWindow> rack_;
  QPointer<QDialog> about_;  // while the about box is shown
  QRect normalPlace_;        // frame position and inner size when last neither
                             // maximised nor minimised
  QString presetProgram_;
  bool rackPlaceStored_ = true;  // the settings held a place for the rack
  bool shutDown_ = false;
  // Frame-level targets the Host calls and the rack reach (owned by targets_).
  StepCommands* stepCommands_ = nullptr;
  ModuleCommands* moduleCommands_ = nullptr;
  LinkCommands* linkCommands_ = nullptr;  // one of targets_, from set-up on
};

}  // namespace orvex
