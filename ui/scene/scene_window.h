// The window "Proceso": a process scene drawn as the controller drives it, the
// operator's panel worked with the mouse, the accidents listed with their
// controller time and a teacher's faults set from the context menu.
//
// SceneCommands is the frame-level target of Simulación → Proceso…: it reads the
// scene file, attaches the scene to the simulation (scene/scene_link.h) while
// the window is open, and opens the program's own scene (PROGRAM.scene.json in
// the program folder) with the rack. The window's place and the last scene are
// kept in LUMET.INI, section "Proceso".
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "scene/scene_link.h"
#include "ui/platform/command_target.h"

class QListWidget;
class QMdiArea;

namespace orvex {

class ProfileFile;
class Services;
class Simulation;
class SceneView;

inline constexpr const char* kSceneSection = "Proceso";

class SceneWindow : public QMdiSubWindow, public CommandTarget {
  Q_OBJECT
 public:
  // The window owns the scene's link: the plant steps while the window is open.
  SceneWindow(std::unique_ptr<SceneLink> link, Services& services, QWidget* parent = nullptr);
  ~SceneWindow() override;

  Scene& scene() { return scene_; }
  SceneLink& link() { return *link_; }

  SceneView* view() const { return view_; }
  QListWidget* accidentList() const { return accidents_; }
  // A step has been taken: the drawing and any new accidents.
  void stepped();
  // Asks for a file and writes the drawing as PNG, at the size shown.
  void exportPicture();
  bool writePicture(const QString& path);

  // Edición → Copiar, while the window is the active one, copies the drawing
  // to the clipboard as an image; the other commands go on to the frame.
  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

 Q_SIGNALS:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<SceneLink> link_;
  Services& services_;
  Scene& scene_;
  SceneView* view_;
  QListWidget* accidents_;
  size_t listed_ = 0;  // the accidents already in the list
};

// One accident as the list shows it: "16,05 s  deposito: el depósito rebosa".
QString SceneAccidentLine(const SceneAccident& accident);

class SceneCommands : public CommandTarget {
 public:
  SceneCommands(Simulation& simulation, QMdiArea& mdi, Services& services, ProfileFile& profile);
  ~SceneCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  // Reads the scene file and shows it, in place of a scene already shown; a
  // file that cannot be read or is malformed shows its message in a box.
  bool open(const std::filesystem::path& path);
  SceneWindow* window() const { return window_; }
  SceneLink* link() const { return window_ ? &window_->link() : nullptr; }

 private:
  void choose();
  void rackOpened();
  void closing();

  Simulation& simulation_;
  QMdiArea& mdi_;
  Services& services_;
  ProfileFile& profile_;
  QPointer<SceneWindow> window_;
  int tickObserver_ = 0;
  int rackObserver_ = 0;
};

}  // namespace orvex
