#include "ui/platform/spanish_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace orvex {

namespace {

constexpr const char* kSpanish = "es_ES.UTF-8";

// The variables Qt's reading of the locale looks at; LC_ALL would win over the
// others, so it is taken away for the moment.
constexpr std::array kLocaleVariables = {"LC_ALL",      "LC_NUMERIC",     "LC_TIME",
                                         "LC_MONETARY", "LC_MESSAGES",    "LC_MEASUREMENT",
                                         "LC_COLLATE",  "LANG"};

// The few texts of Qt's file dialogs that its Spanish translations lack: the
// type of a folder or a drive in the list of files.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    (void)disambiguation;
    (void)n;
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    if (std::strcmp(sourceText, "Folder") == 0) return QStringLiteral("Carpeta");
    if (std::strcmp(sourceText, "Drive") == 0) return QStringLiteral("Unidad");
    return {};
  }
};

}  // namespace

void UseSpanishSystemLocale() {
  std::array<std::optional<std::string>, kLocaleVariables.size()> saved;
  for (size_t i = 0; i < kLocaleVariables.size(); ++i) {
    if (const char* value = std::getenv(kLocaleVariables[i])) saved[i] = value;
    if (i == 0)
      ::unsetenv(kLocaleVariables[i]);
    else
      ::setenv(kLocaleVariables[i], kSpanish, 1);
  }
  (void)QLocale::system();
  for (size_t i = 0; i < kLocaleVariables.size(); ++i) {
    if (saved[i])
      ::setenv(kLocaleVariables[i], saved[i]->c_str(), 1);
    else
      ::unsetenv(kLocaleVariables[i]);
  }
}

void UseSpanishTexts(QCoreApplication& app) {
  // QApplication takes the user's locale for the C library too.
  std::setlocale(LC_NUMERIC, "C");
  const QLocale spanish(QLocale::Spanish, QLocale::Spain);
  QLocale::setDefault(spanish);
  auto* qtTexts = new QTranslator(&app);
  if (qtTexts->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexts);
  else
    delete qtTexts;
  // Installed last, so asked first; it answers only what the others lack.
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
}

}  // namespace orvex
