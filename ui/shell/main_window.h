// The main window: the MDI frame whose menu carries every command of the
// program, the owner of the two 50 ms timers that drive the simulation, of the
// settings read at set-up and written at shutdown, of the fonts and of the child
// windows. It answers the Simulation's Host calls (through FrameHost), and it
// keeps the rack window in step with the simulation's rack.
//
// The declarations are grouped under the file that implements them:
//   main_window.cpp           construction and set-up, in the order they run; the timers
//   main_window_commands.cpp  the menu bar, the command targets and the routing of commands
//                             and menu states; the commands the frame handles itself
//   main_window_settings.cpp  the settings read at set-up and written at shutdown, the
//                             window's place, the close sequence
//   main_window_host.cpp      the Host: boxes, the program choice, the step-by-step
//                             window, the block editors; the rack window following
//                             the simulation's rack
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
#include "ui/shell/frame_host.h"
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

class MainWindow : public QMainWindow, public EditorFrame {
  Q_OBJECT

 public:
  // main_window.cpp
  explicit MainWindow(Services& services, MainWindowOptions options = {},
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // The set-up after creation: menu states, timers, settings, memory, command
  // targets, window place, the about box. False when the program ends instead:
  // the user gave up creating a timer, or the window was closed while the about
  // box was shown.
  bool setUp();
  // The window has closed for good: the settings are written.
  bool hasShutDown() const { return shutDown_; }

  Services& services() override { return services_; }
  QMdiArea* mdiArea() const override { return mdi_; }
  RackWindow* rackWindow() const { return rack_; }
  Simulation& simulation() override { return simulation_; }
  Settings& settings() { return settings_; }
  QWidget* frameWidget() override { return this; }
  Host& host() override { return host_; }
  QTimer& timeBaseTimer() { return timer1_; }
  QTimer& engineTimer() { return timer2_; }

  // main_window_commands.cpp
  // Every menu command arrives here by its number: the active child handles it
  // first, then the frame-level targets, then the main window itself.
  void onCommand(int number);
  // Derives every menu item's enabled and checked state from the simulation, the
  // child windows and the targets; the one place that sets them. A command that
  // nobody handles stays greyed.
  void updateMenus() override;
  // A frame-level handler of one subsystem's commands, asked after those added
  // before it. The main window owns it; its own are added by
  // createCommandTargets().
  void addCommandTarget(std::unique_ptr<CommandTarget> target);
  // The active child window's command target, if it has one.
  CommandTarget* activeChildTarget() const;
  // The open block editors (children whose target says isEditor()).
  int editorCount() const;
  QAction* commandAction(int number) const;
  // The item server's kind (Varios/Servidor): the caption of command 217 and the
  // library of the next calls; a running server keeps running.
  void setServerKind(uint8_t kind);

  // The frame-level targets, from set-up on (null before).
  ServerCommands* serverCommands() const { return server_; }
  // Block transfer and controller commands.
  LinkCommands* linkCommands() const { return linkCommands_; }
  EditorCommands& editorCommands() { return *editors_; }
  // Status windows: their frame-level commands, the settings file their cells
  // keep their keys in, the status font chosen with 406.
  StatusCommands& statusCommands() { return *statusCommands_; }

  // main_window_settings.cpp
  ProfileFile& profile() { return profile_; }
  const QFont& editorFont() const override { return editorFont_; }
  const QFont& statusFont() const { return statusFont_; }
  void setStatusFont(const QFont& font);

 public Q_SLOTS:
  // main_window.cpp: timer 1 and timer 2.
  void onTimeBaseTick();
  void onEngineTick();

 Q_SIGNALS:
  // The editor font changed ("&Fuentes"); the editors take it.
  void editorFontChanged(const QFont& font);

 protected:
  // main_window_settings.cpp
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // main_window_host.cpp: what FrameHost hands on, for it alone
  friend class FrameHost;
  int MessageBox(std::string_view text, std::string_view caption, unsigned style);
  int StatementErrorBox(std::string_view text, std::string_view caption);
  void Beep();
  void SetWaitCursor(bool on);
  void StateChanged();
  bool ChooseProgramFile(std::string& path);
  // Step-by-step window (ui/step/step_commands)
  void StepModeChanged(bool on);
  // Block editors (ui/blocks/editor_commands.h)
  std::vector<EditorText> EditorTexts();
  int EditorCount();
  void MinimizeEditors();
  void SetEditorText(const std::string& fileName, const std::string& text);
  void ShowStatementLine(char blockType, int blockNumber, int line);

 private:
  // main_window.cpp
  void createFrame();
  void createTimers();
  bool startTimers();
  bool createSystemTimer(QTimer& timer, const char* caption);
  // Starts the two timers when a tick has work (Simulation::NeedsTicks) and
  // stops them when none has: an idle program wakes nobody.
  void updateTickTimers();
  void showAbout();
  void centreOnShownFrame(QDialog& dialog);

  // main_window_commands.cpp
  void createMenus();
  void createCommandTargets();
  std::unique_ptr<StatusCommands> createStatusCommands();
  std::unique_ptr<LinkCommands> createLinkCommands();
  void updateWindowMenu();
  bool handleOwnCommand(int number);
  std::optional<CommandState> ownCommandState(int number) const;
  void chooseFonts();
  void toggleAutoSyntax();
  void toggleAutoMinimize();
  void arrangeIcons();

  // main_window_settings.cpp
  void readSettings();
  void prepareDefaultRack();
  void placeAtSettings();
  bool writeSettings();
  bool closeAll();
  void notePlace();

  // main_window_host.cpp
  // The rack window follows the simulation's rack.
  void followRack();
  void openRack();
  void closeRack();
  void rackClosedByUser();

  Services& services_;
  MainWindowOptions options_;
  FrameHost host_{*this};  // before the simulation, which calls it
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
  QPointer<RackWindow> rack_;
  QPointer<QDialog> about_;  // while the about box is shown
  QRect normalPlace_;        // frame position and inner size when last neither
                             // maximised nor minimised
  QString presetProgram_;
  bool rackPlaceStored_ = true;  // the settings held a place for the rack
  bool shutDown_ = false;
  // The frame-level targets the Host, the rack and the close sequence reach
  // (all owned by targets_, made by createCommandTargets()).
  EditorCommands* editors_ = nullptr;
  StepCommands* stepCommands_ = nullptr;
  ModuleCommands* moduleCommands_ = nullptr;
  StatusCommands* statusCommands_ = nullptr;
  ServerCommands* server_ = nullptr;
  LinkCommands* linkCommands_ = nullptr;
};

}  // namespace orvex
