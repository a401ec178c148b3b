// The Módulos menu's block transfer (send 501, receive 502, delete 503) and S5D
// commands (convert 504, directory 505), and the Autómata menu's controller
// commands (RUN 601, STOP 602, erase 603, directory 604, compress 605), at frame
// level, on the serial link.
//
// Every exchange runs on the link's own thread: the command waits for it in a
// local event loop, with the hourglass, so that the windows keep answering and
// the simulation keeps running while the controller is slow or silent. While one
// command waits, the others are greyed.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "link/controller_link.h"
#include "link/link_context.h"
#include "ui/platform/command_target.h"

class QDialog;
class QLineEdit;

namespace orvex {

class EditorCommands;
class EditorFrame;
class SerialLink;

class LinkCommands : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  // serialPort: CanalSerie when the main window was set up.
  LinkCommands(EditorFrame& frame, EditorCommands& editors, std::shared_ptr<SerialLink> link,
               int serialPort);
  ~LinkCommands() override;

  bool handleCommand(int number) override;
  std::optional<CommandState> commandState(int number) const override;

  const LinkContext& context() const { return context_; }
  // True while a command waits for the link.
  bool busy() const { return busy_; }
  // The progress window of sending while it is shown; its field "NombreModulo"
  // names the block on its way.
  QDialog* progressWindow() const { return progress_; }

  void send();
  void receive();
  void deleteBlock();
  void convertS5d();
  void s5dDirectory();
  // 601 to 605: one call on the link, a message and an abort on failure.
  void controllerCommand(int number);

 private:
  // Runs the operation on the link's thread and waits for it, dispatching events.
  bool call(std::function<bool(ControllerLink&)> operation);
  // Waits so long while dispatching events.
  void pause(int milliseconds);
  // The message, with the link's reason for the failure on a line of its own.
  void fail(const QString& message, const QString& caption, bool abort = true);
  // The blocks chosen in the conversion dialog written under its destination.
  enum class Transfer { Receive, Convert };
  void transferChosen(Transfer transfer, const QString& source, const std::string& s5dPath);

  EditorFrame& frame_;
  EditorCommands& editors_;
  std::shared_ptr<SerialLink> link_;
  LinkContext context_;
  bool busy_ = false;
  LinkError lastError_;
  QPointer<QDialog> progress_;
};

}  // namespace orvex
