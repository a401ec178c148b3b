/*
 * Carries out the menu commands that exchange blocks with a controller or read them out of an S5D
 * file. handleCommand() picks the method; the method asks the user what it needs and passes each
 * link operation to call(), which runs it on link_ and keeps events flowing until it ends. call()
 * leaves the outcome in lastError_, which fail() adds to its message, so fail() belongs right
 * after a failed call(). context_ holds the port, the block directory being worked on and the
 * names of the current transfer. Receiving and converting differ in where the directory comes from
 * and then share transferChosen().
 */
#include "ui/link/link_commands.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "blocks/block_file.h"
#include "editing/block_selection.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/editor_frame.h"
#include "ui/blocks/file_editor.h"
#include "ui/blocks/selection_dialog.h"
#include "simulation/simulation.h"
#include "link/directory_text.h"
#include "link/serial_link.h"
#include "ui/link/conversion_dialog.h"
#include "platform/host.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// Paths go to the link as the bytes the file system uses, not as UTF-8 text; QFile::decodeName()
// is the way back.
std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// "OB1": the type letter, "B" and the number in decimal.
QString DecimalName(char letter, int number) {
  return QString(QLatin1Char(letter)) + QStringLiteral("B") + QString::number(number);
}
// "OB2C": the type letter, "B" and the low byte in two hexadecimal digits.
QString HexName(char letter, int number) {
  // DesignationText() puts the type letter before the digits, so that letter is cut off and
  // written again with the "B": number 44 of type O is "O2C" there and "OB2C" here.
  return QString(QLatin1Char(letter)) + QStringLiteral("B") +
         QString::fromStdString(DesignationText({letter, number}).substr(1));
}

const QString kTransferCaption = QStringLiteral("Transferencia de módulos Step5");
const QString kConversionCaption = QStringLiteral("Conversión de módulos Step5");
const QString kAgDirectoryCaption = QStringLiteral("Directorio de módulos en AG");
const QString kS5dFilter = QStringLiteral("Módulo formato Step5 (*.S5D *.s5d)");
const QString kAnyFilter = QStringLiteral("Todos los archivos (*.*)");

// Visits the selected entries column by column, in directory order. The visitor returns true to go
// on and false to end the whole walk, not just its column.
template <typename Visit>
void ForEachSelected(const BlockDirectory& directory, Visit visit) {
  for (int k = 0; k < BlockSelection::kColumns; ++k) {
    const DirectoryColumn& column = directory.columns[static_cast<size_t>(k)];
    // Only the first count entries of a column are looked at, whatever the array behind it still
    // holds.
    for (int i = 0; i < column.count; ++i) {
      const DirectoryEntry& entry = column.entries[static_cast<size_t>(i)];
      if (entry.selected && !visit(ColumnTypeLetter(k), static_cast<int>(entry.number))) return;
    }
  }
}

// The gate for handleCommand() and commandState(): a new command has to be listed here too, or its
// case in the switches below is never reached.
bool IsLinkCommand(int number) {
  switch (number) {
    case cmd::kSend:
    case cmd::kReceive:
    case cmd::kEraseBlocks:
    case cmd::kConvertS5d:
    case cmd::kS5dDirectory:
    case cmd::kAgRun:
    case cmd::kAgStop:
    case cmd::kAgErase:
    case cmd::kAgDirectory:
    case cmd::kAgCompress:
      return true;
    default:
      return false;
  }
}

}  // namespace

LinkCommands::LinkCommands(EditorFrame& frame, EditorCommands& editors,
                           std::shared_ptr<SerialLink> link, int serialPort)
    : frame_(frame), editors_(editors), link_(std::move(link)), context_(serialPort) {}

LinkCommands::~LinkCommands() { delete progress_.data(); }

// False means the number is not a link command. One that arrives while busy_ is set is claimed
// with true and dropped; nothing queues it for later.
bool LinkCommands::handleCommand(int number) {
  if (!IsLinkCommand(number)) return false;
  // A command waiting for the link lets events through: a second one waits its turn.
  if (busy_) return true;
  switch (number) {
    case cmd::kSend:
      send();
      break;
    case cmd::kReceive:
      receive();
      break;
    case cmd::kEraseBlocks:
      deleteBlock();
      break;
    case cmd::kConvertS5d:
      convertS5d();
      break;
    case cmd::kS5dDirectory:
      s5dDirectory();
      break;
    default:
      controllerCommand(number);
      break;
  }
  return true;
}

// The first field follows busy_, which is why call() updates the menus each time it changes that
// flag.
std::optional<CommandState> LinkCommands::commandState(int number) const {
  if (!IsLinkCommand(number)) return std::nullopt;
  return CommandState{!busy_, false};
}

// Runs one operation on the link and returns its result, but not before the operation has ended.
// Callers rely on this: their lambdas capture local strings by reference. Even if the event loop
// below is left early, result.get() still blocks until the operation is done.
bool LinkCommands::call(std::function<bool(ControllerLink&)> operation) {
  // Shared with the operation, which copies the link's error as soon as it fails, while that error
  // is still its own.
  auto error = std::make_shared<LinkError>();
  std::future<bool> result = link_->Begin([operation = std::move(operation), error](ControllerLink& l) {
    const bool done = operation(l);
    if (!done) *error = l.LastError();
    return done;
  });
  busy_ = true;
  frame_.updateMenus();
  frame_.services().setWaitCursor(true);
  // An operation that is already finished needs no event loop. Begin() has to start the work
  // itself: a deferred future never reports ready, and the polling would not end.
  if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    QEventLoop loop;
    QTimer poll;
    // A std::future sends no Qt signal, so a timer asks for its state every 5 ms while the loop
    // keeps the window responding.
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) loop.quit();
    });
    poll.start();
    loop.exec();
  }
  frame_.services().setWaitCursor(false);
  // Cleared before updateMenus(), so that the menus are refreshed from the new state.
  busy_ = false;
  frame_.updateMenus();
  const bool done = result.get();
  // Success clears the old error; otherwise a later fail() would show the reason of an earlier
  // command.
  lastError_ = done ? LinkError() : *error;
  if (const std::string reason = LinkErrorText(lastError_); !reason.empty())
    std::fprintf(stderr, "orvex: %s\n", reason.c_str());
  return done;
}

// Waits in an event loop rather than sleeping, so that windows are still repainted.
void LinkCommands::pause(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// An empty reason adds no line to the message. The two reads of an S5D directory pass abort as
// false; they work on a file and name no port.
void LinkCommands::fail(const QString& message, const QString& caption, bool abort) {
  // The link's reason on a line of its own: which device could not be opened,
  // that the controller is silent or refuses, which line of a block is wrong.
  QString text = message;
  if (const std::string reason = LinkErrorText(lastError_); !reason.empty())
    text += QStringLiteral("\r\n") + Utf8(reason);
  frame_.services().messageBox(frame_.frameWidget(), text, caption, mb::kOk | mb::kIconInformation);
  if (abort) link_->Abort(0);
}

// Sends the chosen blocks of the program from their files, one call() for each, after offering to
// save changed editors. Cancelling any of the questions ends the command before anything is sent.
void LinkCommands::send() {
  // Changed editors first, so that the files hold what the user sees. "No"
  // leaves the editor changed: its text is still unsaved.
  for (FileEditor* editor : editors_.editors()) {
    bool no = false;
    if (!editor->askToSave(&no)) return;
    if (no) editor->setModified(true);
  }
  Simulation& simulation = frame_.simulation();
  if (!simulation.AskForProgram(ProgramAsk::UnlessEditorsOpen)) return;
  const std::string program = simulation.ProgramName();
  const BlockDirectory listed = ProgramFileDirectory(simulation.Directory(), program);
  SelectionDialog dialog(SelectionDialog::Kind::Open, frame_.services(), Utf8(program), listed, {},
                         frame_.frameWidget());
  const int result = frame_.services().execDialog(dialog);
  if (result == SelectionDialog::kOtherProgram) {
    // As the open command does: the windows closed, then the open command.
    editors_.closeAllChildren();
    editors_.openBlocks();
    return;
  }
  if (result != QDialog::Accepted) return;
  context_.directory = dialog.selection().Directory();

  auto* progress = new QDialog(frame_.frameWidget());
  progress_ = progress;
  progress->setObjectName(QStringLiteral("ProgresoEnvio"));
  progress->setWindowTitle(QStringLiteral("PC ==> AG"));
  progress->setFixedSize(255, 100);
  progress->move(400, 300);
  auto* label = new QLabel(QStringLiteral("Enviando módulo :"), progress);
  label->move(1, 10);
  auto* name = new QLineEdit(progress);
  name->setObjectName(QStringLiteral("NombreModulo"));
  name->setReadOnly(true);
  name->setGeometry(50, 35, 190, 23);
  progress->show();

  const std::filesystem::path folder = simulation.Directory();
  ForEachSelected(context_.directory, [&](char letter, int number) {
    // The box and the error message count in decimal, the link in hexadecimal: block 44 of type O
    // in program TEST is shown as "TEST.OB44" and sent with the designation "O2C".
    name->setText(Utf8(program) + QStringLiteral(".") + DecimalName(letter, number));
    const std::string file = (folder / BlockFileName(program, letter, number)).string();
    const std::string designation = DesignationText({letter, number});
    context_.SetPath(file);
    context_.SetDesignation(designation);
    const int port = context_.port;
    if (!call([&](ControllerLink& l) { return l.SendBlock(port, file, designation); }))
      fail(QStringLiteral("Error al enviar el módulo ") + DecimalName(letter, number), kTransferCaption);
    // Passes after each block, failed ones included.
    pause(300);
    // A failed block is reported and the next one is still tried, unlike in transferChosen().
    return true;
  });
  delete progress;
}

// Reads the controller's directory as text, parses it into context_.directory and lets
// transferChosen() do the rest. The directory is cleared first, so a failed read leaves no blocks
// of an earlier command in it.
void LinkCommands::receive() {
  context_.directory.Clear();
  std::string text;
  const int port = context_.port;
  if (!call([&](ControllerLink& l) { return l.ReadDirectory(port, text, kDirectoryCapacity); })) {
    fail(QStringLiteral("Error al pedir directorio de módulos al Autómata."), kAgDirectoryCaption);
    return;
  }
  LinkError error;
  if (!ParseDirectoryText(text, context_.directory, error)) {
    // Shown directly and not through fail(): the call() before it succeeded, so lastError_ is
    // empty and the reason is in the local error.
    frame_.services().messageBox(frame_.frameWidget(), Utf8(LinkErrorText(error)), kAgDirectoryCaption,
                                 mb::kOk | mb::kIconInformation);
    return;
  }
  transferChosen(Transfer::Receive, QStringLiteral("Autómata"), {});
}

// Second half of both receiving and converting: context_.directory must already hold the blocks on
// offer. s5dPath is used for converting only, where it is also the starting point of the
// destination file dialog.
void LinkCommands::transferChosen(Transfer transfer, const QString& source, const std::string& s5dPath) {
  const bool receiving = transfer == Transfer::Receive;
  ConversionDialog dialog(frame_.services(), source, context_.directory,
                          receiving ? QString() : QFile::decodeName(s5dPath.c_str()),
                          frame_.frameWidget());
  if (frame_.services().execDialog(dialog) != QDialog::Accepted) return;
  context_.directory = dialog.selection().Directory();
  // Ends in the dot, so that the designation becomes the extension: folder "/tmp/out/", name
  // "TEST" and block 44 of type O give "/tmp/out/TEST.O2C".
  const QString base = dialog.destinationDirectory() + dialog.destinationName() + QStringLiteral(".");
  const int port = context_.port;
  ForEachSelected(context_.directory, [&](char letter, int number) {
    const std::string designation = DesignationText({letter, number});
    const std::string destination = Local(base + QString::fromStdString(designation));
    bool done;
    if (receiving) {
      context_.SetPath(destination);
      context_.SetDesignation(designation);
      done = call([&](ControllerLink& l) { return l.ReceiveBlock(port, destination, designation); });
    } else {
      // Three names are needed here, kept in the order of ConvertS5D()'s arguments: the
      // destination takes the designation's place and the designation moves to third.
      context_.SetPath(s5dPath);
      context_.SetDesignation(destination);
      context_.SetThird(designation);
      done = call([&](ControllerLink& l) { return l.ConvertS5D(s5dPath, destination, designation); });
    }
    if (done) return true;
    if (receiving)
      fail(QStringLiteral("Error al recibir módulo ") + HexName(letter, number),
           QStringLiteral("Recepción de módulos de Autómata"));
    else
      fail(QStringLiteral("Error al convertir módulo ") + HexName(letter, number), kConversionCaption);
    // Ends the walk at the first failure. Blocks after it are not tried, and files written before
    // it are not removed here.
    return false;
  });
}

// The file picked only names the block: its extension becomes the designation, and the file itself
// is not touched here.
void LinkCommands::deleteBlock() {
  QString path;
  if (!frame_.services().openFile(frame_.frameWidget(), QStringLiteral("Borrado de módulos"), {kAnyFilter},
                                  path))
    return;
  // The part after the last dot, cut to three characters below: "TEST.O2C" gives "O2C". Without a
  // dot section() returns the whole name, hence the test for one, which makes the designation
  // empty instead.
  const QString suffix = QFileInfo(path).fileName().section(QLatin1Char('.'), -1);
  const std::string designation =
      QFileInfo(path).fileName().contains(QLatin1Char('.')) ? suffix.left(3).toStdString() : std::string();
  context_.SetDesignation(designation);
  const int port = context_.port;
  if (!call([&](ControllerLink& l) { return l.DeleteBlock(port, designation); }))
    fail(QStringLiteral("Error al borrar"), kTransferCaption);
}

// Counterpart of receive() with an S5D file as the source. The path is kept in two forms: path for
// display in the dialog, s5d for the link.
void LinkCommands::convertS5d() {
  QString path;
  if (!frame_.services().openFile(frame_.frameWidget(), QStringLiteral("Módulo formato Step5"), {kS5dFilter},
                                  path))
    return;
  const std::string s5d = Local(path);
  context_.directory.Clear();
  std::string text;
  if (!call([&](ControllerLink& l) { return l.ReadS5DDirectory(s5d, text, kDirectoryCapacity); })) {
    fail(QStringLiteral("Error al leer el directorio de módulos para conversión."), kConversionCaption,
         false);
    return;
  }
  LinkError error;
  if (!ParseDirectoryText(text, context_.directory, error)) {
    frame_.services().messageBox(frame_.frameWidget(), Utf8(LinkErrorText(error)), kConversionCaption,
                                 mb::kOk | mb::kIconInformation);
    return;
  }
  transferChosen(Transfer::Convert, path, s5d);
}

void LinkCommands::s5dDirectory() {
  QString path;
  if (!frame_.services().openFile(frame_.frameWidget(), QStringLiteral("Módulo formato Step5"), {kS5dFilter},
                                  path))
    return;
  const QString caption = QStringLiteral("Directorio de módulos en ") + QFileInfo(path).fileName();
  const std::string s5d = Local(path);
  std::string text;
  if (!call([&](ControllerLink& l) { return l.ReadS5DDirectory(s5d, text, kDirectoryCapacity); })) {
    fail(QStringLiteral("Error al pedir directorio"), caption, false);
    return;
  }
  frame_.services().messageBox(frame_.frameWidget(), Utf8(DirectoryDisplay(text)), caption,
                               mb::kOk | mb::kIconInformation);
}

// Takes the commands handleCommand() has no case for. Each is a single call(); apart from the
// directory, which is shown, success brings up no message.
void LinkCommands::controllerCommand(int number) {
  const int port = context_.port;
  const QString caption = QStringLiteral("Comunicación con AG");
  std::string text;
  switch (number) {
    case cmd::kAgRun:
      if (!call([port](ControllerLink& l) { return l.RunStop(port, kModeRun); }))
        fail(QStringLiteral("Error al poner en RUN"), caption);
      return;
    case cmd::kAgStop:
      if (!call([port](ControllerLink& l) { return l.RunStop(port, kModeStop); }))
        fail(QStringLiteral("Error al poner en stop"), caption);
      return;
    case cmd::kAgErase:
      if (!call([port](ControllerLink& l) { return l.EraseAll(port); }))
        fail(QStringLiteral("Error al intentar un borrado total"), caption);
      return;
    case cmd::kAgDirectory:
      if (!call([&](ControllerLink& l) { return l.ReadDirectory(port, text, kDirectoryCapacity); })) {
        fail(QStringLiteral("Error al pedir directorio"), kAgDirectoryCaption);
        return;
      }
      frame_.services().messageBox(frame_.frameWidget(), Utf8(DirectoryDisplay(text)), kAgDirectoryCaption,
                                   mb::kOk | mb::kIconInformation);
      return;
    case cmd::kAgCompress:
      if (!call([port](ControllerLink& l) { return l.Compress(port); }))
        fail(QStringLiteral("Error al intentar comprimir"), caption);
      return;
    // Not reached from handleCommand(), since IsLinkCommand() lets through no number without a
    // case.
    default:
      return;
  }
}

}  // namespace orvex
