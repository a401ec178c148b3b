/*
 * Shows a process scene beside the running simulation in an MDI subwindow and lets the user open,
 * copy and export it. SceneCommands keeps at most one SceneWindow: a menu command or the opening
 * of the rack leads to open(), which reads the file, removes the old window and builds the new one
 * around a SceneLink that holds the scene. After each tick an observer calls the window's
 * stepped(), which lists new accidents and has the view redraw. On closing, the window signals
 * first, so that its place reaches the profile while it still exists; the next open() reads it
 * from there.
 */
#include "ui/scene/scene_window.h"

#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/file_service.h"
#include "platform/profile_file.h"
#include "scene/scene_file.h"
#include "simulation/simulation.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"
#include "ui/scene/scene_view.h"

namespace orvex {
namespace {

// Used value by value for whatever the profile does not hold yet.
const QRect kDefaultPlace(0, 0, 640, 520);

QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.string().c_str()); }

}  // namespace

QString SceneAccidentLine(const SceneAccident& accident) {
  // Milliseconds become seconds with two decimals and a decimal comma: 12500 gives "12,50".
  const QString time = QString::number(static_cast<double>(accident.timeMs) / 1000, 'f', 2).replace('.', ',');
  // The three texts go in with one arg() call, so a "%1" inside an element's name or text is not
  // replaced in turn.
  return QStringLiteral("%1 s  %2: %3")
      .arg(time, QString::fromStdString(accident.element), QString::fromStdString(accident.text));
}

// ---- The window

SceneWindow::SceneWindow(std::unique_ptr<SceneLink> link, Services& services, QWidget* parent)
    : QMdiSubWindow(parent), link_(std::move(link)), services_(services), scene_(link_->Model()) {
  // Closing deletes the window through the event loop, not inside close(); SceneCommands::open()
  // deletes it itself because it cannot wait for that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Proceso"));
  setWindowTitle(QStringLiteral("Proceso: ") + QString::fromStdString(scene_.Title()));

  auto* splitter = new QSplitter(Qt::Vertical);
  view_ = new SceneView(scene_);
  splitter->addWidget(view_);
  auto* lower = new QWidget;
  auto* column = new QVBoxLayout(lower);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(2);
  column->addWidget(new QLabel(QStringLiteral("Accidentes")));
  accidents_ = new QListWidget;
  accidents_->setObjectName(QStringLiteral("Accidentes"));
  column->addWidget(accidents_);
  splitter->addWidget(lower);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  setWidget(splitter);
  connect(view_, &SceneView::exportRequested, this, &SceneWindow::exportPicture);
}

SceneWindow::~SceneWindow() = default;

void SceneWindow::stepped() {
  const auto& accidents = scene_.Accidents();
  // listed_ counts the accidents already shown, so each step appends only the new ones: with 3
  // listed and 5 in the scene, entries 3 and 4 are added.
  for (; listed_ < accidents.size(); ++listed_) accidents_->addItem(SceneAccidentLine(accidents[listed_]));
  if (accidents_->count() > 0 && listed_ == accidents.size()) accidents_->scrollToBottom();
  view_->stepped();
}

void SceneWindow::exportPicture() {
  QString path;
  if (!services_.saveFile(this, QStringLiteral("Exportar imagen"), {QStringLiteral("Imagen PNG (*.png)")}, path))
    return;
  // The result can be dropped, as writePicture() has already told the user of a failed write.
  writePicture(path);
}

bool SceneWindow::writePicture(const QString& path) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The PNG is built in memory at the view's current size, so the file service gets the complete
  // bytes in one call.
  view_->picture(view_->size()).save(&buffer, "PNG");
  const WriteResult written =
      FileService::Current().Write(std::filesystem::path(QFile::encodeName(path).toStdString()), buffer.data().toStdString());
  if (written) return true;
  services_.messageBox(this,
                       QStringLiteral("No se puede escribir el fichero\r\n") + path + QStringLiteral("\r\n") +
                           QString::fromStdString(written.reason),
                       QStringLiteral("ERROR"), mb::kOk | mb::kIconStop);
  return false;
}

bool SceneWindow::handleCommand(int number) {
  if (number != cmd::kCopy) return false;
  QGuiApplication::clipboard()->setImage(view_->picture(view_->size()));
  return true;
}

std::optional<CommandState> SceneWindow::commandState(int number) const {
  if (number != cmd::kCopy) return std::nullopt;
  return CommandState{};
}

void SceneWindow::closeEvent(QCloseEvent* event) {
  // Must come before the base class handles the event: the receiver reads the geometry and lets go
  // of its pointer while the window is intact.
  Q_EMIT closing();
  QMdiSubWindow::closeEvent(event);
}

// ---- The command

SceneCommands::SceneCommands(Simulation& simulation, QMdiArea& mdi, Services& services, ProfileFile& profile)
    : simulation_(simulation), mdi_(mdi), services_(services), profile_(profile) {
  // The scene steps before the pass (SceneLink); the window draws what the step
  // left once the tick is over.
  tickObserver_ = simulation_.AddTickObserver(TickPoint::AfterTick, [this](Simulation&) {
    if (window_) window_->stepped();
  });
  rackObserver_ = simulation_.AddEventObserver(SimEvent::RackOpened, [this](Simulation&, int) { rackOpened(); });
}

// Both observers capture this, so they have to be removed before the object goes.
SceneCommands::~SceneCommands() {
  simulation_.RemoveTickObserver(tickObserver_);
  simulation_.RemoveEventObserver(rackObserver_);
  // The window must not outlive the scene it draws.
  if (window_) {
    // Cuts the connection to closing() first, so that nothing calls back into this half-destroyed
    // object.
    window_->disconnect();
    delete window_.data();
  }
}

bool SceneCommands::handleCommand(int number) {
  if (number != cmd::kProcessScene) return false;
  choose();
  return true;
}

std::optional<CommandState> SceneCommands::commandState(int number) const {
  if (number != cmd::kProcessScene) return std::nullopt;
  return CommandState{};
}

void SceneCommands::choose() {
  const ProfileFile& profile = profile_;
  QString path = QString::fromStdString(profile.GetString(kSceneSection, "Escena", ""));
  // With no scene remembered, the dialog starts in the program's directory.
  if (path.isEmpty()) path = PathText(simulation_.Directory());
  if (!services_.openFile(mdi_.window(), QStringLiteral("Abrir escena de proceso"),
                          {QStringLiteral("Escenas de proceso (*.scene.json)"), QStringLiteral("Todos los ficheros (*)")},
                          path))
    return;
  open(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

// A program with a scene of its own shows it as soon as it is switched on, with
// a fresh plant.
void SceneCommands::rackOpened() {
  const std::filesystem::path path = simulation_.Directory() / (simulation_.ProgramName() + ".scene.json");
  std::error_code error;
  // The overload with an error code does not throw; a program without a scene file simply opens
  // nothing, with no message.
  if (!simulation_.ProgramName().empty() && std::filesystem::is_regular_file(path, error)) open(path);
}

bool SceneCommands::open(const std::filesystem::path& path) {
  // Read before anything is closed, so a file that fails to load leaves the present scene running.
  SceneRead read = ReadSceneFile(path);
  if (!read.scene) {
    services_.messageBox(mdi_.window(), QString::fromStdString(read.error.Message()), QStringLiteral("ERROR"),
                         mb::kOk | mb::kIconStop);
    return false;
  }
  // The scene shown so far goes with its window at once, so that only one plant
  // writes the inputs; the new window takes the old one's place.
  if (window_) {
    // Copied because close() runs closing(), which sets window_ to null; the delete below needs
    // the pointer.
    SceneWindow* old = window_;
    // Also stores the old window's place, which the new window reads below.
    old->close();
    delete old;
  }
  // Reached only after a successful read, so a broken file is never remembered as the last scene.
  profile_.SetString(kSceneSection, "Escena", path.string());

  const ProfileFile& profile = profile_;
  auto* window = new SceneWindow(std::make_unique<SceneLink>(simulation_, std::move(*read.scene)), services_);
  mdi_.addSubWindow(window);
  // Width and height have a floor: a stored width of 50 opens as 200.
  window->setGeometry(profile.GetInt(kSceneSection, "ProcesoX", kDefaultPlace.x()),
                      profile.GetInt(kSceneSection, "ProcesoY", kDefaultPlace.y()),
                      std::max(200, profile.GetInt(kSceneSection, "ProcesoW", kDefaultPlace.width())),
                      std::max(160, profile.GetInt(kSceneSection, "ProcesoH", kDefaultPlace.height())));
  QObject::connect(window, &SceneWindow::closing, window, [this] { closing(); });
  window_ = window;
  window->show();
  mdi_.setActiveSubWindow(window);
  return true;
}

// The place goes to the settings, which the main window writes at shutdown. The
// window is deleted right after; with it the scene is detached.
void SceneCommands::closing() {
  if (!window_) return;
  const QRect place = window_->geometry();
  profile_.SetInt(kSceneSection, "ProcesoX", place.x());
  profile_.SetInt(kSceneSection, "ProcesoY", place.y());
  profile_.SetInt(kSceneSection, "ProcesoW", place.width());
  profile_.SetInt(kSceneSection, "ProcesoH", place.height());
  // From here the tick observer skips the window, although its deletion may still be pending.
  window_ = nullptr;
}

}  // namespace orvex
