// What one run of the program keeps: the settings read at set-up, the window's
// place while it runs, and the close sequence that writes them back.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QScreen>

#include "ui/blocks/editor_commands.h"
#include "ui/platform/services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/server_commands.h"

namespace orvex {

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

// The window shows where the settings put it. The position is the frame's, as
// the settings keep it: the title bar of a window at 0, 0 stays on the screen.
void MainWindow::placeAtSettings() {
  normalPlace_ = QRect(settings_.posX, settings_.posY, settings_.width, settings_.height);
  move(normalPlace_.topLeft());
  resize(normalPlace_.size());
  if (settings_.maximized == 1)
    showMaximized();
  else
    show();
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

void MainWindow::setStatusFont(const QFont& font) {
  statusFont_ = font;
  settings_.statusFont = DescriptionFromFont(font);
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

// The close sequence: the children are asked, the item server stops, the
// settings are written. A set-up that ended before the command targets were
// made has read no settings and opened nothing: the window just closes, and the
// settings file stays as it was.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (shutDown_ || !editors_) {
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

}  // namespace orvex
