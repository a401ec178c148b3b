#include "ui/platform/spanish_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <array>
#include <clocale>
#include <cstdlib>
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
}

}  // namespace orvex
