// orvex: the desktop program.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>

#include "ui/platform/pictures.h"
#include "ui/platform/services.h"
#include "ui/platform/spanish_locale.h"
#include "ui/shell/main_window.h"

namespace {

// SIGTERM (the session ending, kill) and SIGINT (Ctrl+C in a terminal) close the
// main window as the menu's "&Salir" does, so that the settings are written.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[0], &byte, 1);
}

void CloseOnSignals(QWidget& window) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte = 0;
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

// The program's options. Built once for the window's start and once for the
// text-only answers (--help, --version), which need no display.
struct CommandLine {
  QCommandLineParser parser;
  // Qt's own help option carries an English text; this one says it in Spanish.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Muestra esta ayuda.")};
  QCommandLineOption ini{QStringLiteral("ini"),
                         QStringLiteral("Fichero de configuración (en lugar de ~/.config/orvex/LUMET.INI)."),
                         QStringLiteral("FICHERO")};
  QCommandLineOption program{QStringLiteral("program"),
                             QStringLiteral("Programa (su OB 1 o PB 1) que toma la primera simulación."),
                             QStringLiteral("FICHERO")};

  CommandLine() {
    parser.setApplicationDescription(QStringLiteral("Simulador didáctico de un autómata programable"));
    parser.addOption(help);
    parser.addVersionOption();
    parser.addOption(ini);
    parser.addOption(program);
  }

  // Reads the command line; the help and the version are printed, and the
  // program exits with status 0.
  void Process(const QCoreApplication& app) {
    parser.process(app);
    if (parser.isSet(help)) parser.showHelp(0);
  }
};

void NameApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Orvex"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVEX_VERSION));
}

// Whether the command line asks only for a text: the help or the version,
// which the parser prints to standard output before it exits with status 0.
bool AsksForText(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  orvex::UseSpanishSystemLocale();
  if (AsksForText(argc, argv)) {
    // Without a window system: a terminal without a display gets its answer too.
    QCoreApplication app(argc, argv);
    orvex::UseSpanishTexts(app);
    NameApplication();
    CommandLine commandLine;
    commandLine.Process(app);
    return 0;
  }
  QApplication app(argc, argv);
  orvex::UseSpanishTexts(app);
  NameApplication();
  QApplication::setDesktopFileName(QStringLiteral("orvex"));
  orvex::InitResources();
  QApplication::setWindowIcon(orvex::NamedIcon(QStringLiteral("orvex")));

  CommandLine commandLine;
  commandLine.Process(app);
  const QCommandLineOption& ini = commandLine.ini;
  const QCommandLineOption& program = commandLine.program;
  const QCommandLineParser& parser = commandLine.parser;

  orvex::MainWindowOptions options;
  if (parser.isSet(ini))
    options.settingsPath =
        QFile::encodeName(QFileInfo(parser.value(ini)).absoluteFilePath()).toStdString();
  if (parser.isSet(program))
    options.programPath = QFileInfo(parser.value(program)).absoluteFilePath();

  orvex::QtServices services;
  orvex::MainWindow window(services, options);
  CloseOnSignals(window);
  if (!window.setUp()) return window.hasShutDown() ? 0 : 1;
  return QApplication::exec();
}
