// orvex: the desktop program.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>

#include "platform/ui/pictures.h"
#include "platform/ui/services.h"
#include "platform/ui/spanish_locale.h"
#include "shell/ui/main_window.h"

namespace {

// SIGTERM (the session ending, kill) and SIGINT (Ctrl+C in a terminal) close the
// main window as the menu's "&Salir" does, so that the settings are written.
int signalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, which rules out Qt. It therefore
// just writes one byte, and the event loop does the closing.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[0], &byte, 1);
}

// The handlers are installed last, once both the socket pair and its notifier exist. If the pair
// cannot be made, the signals keep their default action and end the program without writing the
// settings.
void CloseOnSignals(QWidget& window) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte = 0;
    // Takes the byte out, as the notifier would otherwise fire again at once. The close can still
    // be refused by an editor, and the program then keeps running.
    [[maybe_unused]] const ssize_t got = read(signalPipe[1], &byte, 1);
    window.close();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  orvex::UseSpanishSystemLocale();
  QApplication app(argc, argv);
  orvex::UseSpanishTexts(app);
  QApplication::setApplicationName(QStringLiteral("Orvex"));
  QApplication::setApplicationVersion(QStringLiteral(ORVEX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("orvex"));
  orvex::InitResources();
  QApplication::setWindowIcon(orvex::NamedIcon(QStringLiteral("orvex")));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Simulador didáctico de un autómata programable"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption ini(
      QStringLiteral("ini"),
      QStringLiteral("Fichero de configuración (en lugar de ~/.config/orvex/LUMET.INI)."),
      QStringLiteral("FICHERO"));
  const QCommandLineOption program(
      QStringLiteral("program"),
      QStringLiteral("Programa (su OB 1 o PB 1) que toma la primera simulación."),
      QStringLiteral("FICHERO"));
  parser.addOption(ini);
  parser.addOption(program);
  // Ends the program here for help, version or an unknown option, before a window exists.
  parser.process(app);

  orvex::MainWindowOptions options;
  // Made absolute now, so that a later change of the current folder cannot redirect it. Without
  // the option the path stays empty and MainWindow takes DefaultSettingsPath().
  if (parser.isSet(ini))
    options.settingsPath =
        QFile::encodeName(QFileInfo(parser.value(ini)).absoluteFilePath()).toStdString();
  if (parser.isSet(program))
    options.programPath = QFileInfo(parser.value(program)).absoluteFilePath();

  // Declared before the window, which keeps a reference to it, and so destroyed after it.
  orvex::QtServices services;
  orvex::MainWindow window(services, options);
  // Comes before setUp because the about box already runs an event loop there, in which a signal
  // must be able to close the window.
  CloseOnSignals(window);
  // False has two causes: closing during the about box is a normal end and gives 0, while a timer
  // that could not be started gives 1.
  if (!window.setUp()) return window.hasShutDown() ? 0 : 1;
  return QApplication::exec();
}
