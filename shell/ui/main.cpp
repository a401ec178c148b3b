// orvex: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "platform/ui/pictures.h"
#include "platform/ui/services.h"
#include "shell/ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvex"));
  QApplication::setApplicationVersion(QStringLiteral(ORVEX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("orvex"));
  orvex::InitResources();
  QApplication::setWindowIcon(orvex::NamedIcon(QStringLiteral("orvex")));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Simulador didáctico de un autómata programable"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption ini(QStringLiteral("ini"),
                               QStringLiteral("Fichero de configuración (en lugar de ~/.config/orvex/LUMET.INI)."),
                               QStringLiteral("FICHERO"));
  const QCommandLineOption program(QStringLiteral("program"),
                                   QStringLiteral("Programa (su OB 1 o PB 1) que toma la primera simulación."),
                                   QStringLiteral("FICHERO"));
  parser.addOption(ini);
  parser.addOption(program);
  parser.process(app);

  orvex::MainWindowOptions options;
  if (parser.isSet(ini))
    options.settingsPath = QFile::encodeName(QFileInfo(parser.value(ini)).absoluteFilePath()).toStdString();
  if (parser.isSet(program)) options.programPath = QFileInfo(parser.value(program)).absoluteFilePath();

  orvex::QtServices services;
  orvex::MainWindow window(services, options);
  if (!window.setUp()) return 1;
  return QApplication::exec();
}
