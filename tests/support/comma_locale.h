// Switches the C library's number format to a locale with a decimal comma for
// the life of the object, as the desktop program's users may have it.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace orvex::test {

class CommaLocale {
 public:
  CommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"es_ES.UTF-8", "es_ES.utf8", "es_ES", "de_DE.UTF-8", "de_DE.utf8",
                             "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
        active_ = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, saved_.c_str());
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when no such locale is installed.
  bool Active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

// CI installs a Spanish locale (scripts/setup-debian.sh), so a missing one there
// is a fault of the set-up, not a reason to skip; elsewhere the test skips.
#define ORVEX_REQUIRE_COMMA_LOCALE(comma)                                        \
  do {                                                                           \
    if (!(comma).Active()) {                                                     \
      if (std::getenv("CI")) FAIL() << "no locale with a decimal comma in CI";   \
      GTEST_SKIP() << "no locale with a decimal comma is installed";             \
    }                                                                            \
  } while (false)

}  // namespace orvex::test
