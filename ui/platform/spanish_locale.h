// The desktop program speaks Spanish (Spain) whatever the process's locale: Qt's
// own dialogs (files, fonts, printing) with their words, dates and sizes. The C
// library keeps the point in numbers: statements, settings and displays are
// written with it, as the controller's texts are.
#pragma once

class QCoreApplication;

namespace orvex {

// Before the application object: makes QLocale::system() Spanish (Spain). Qt
// reads the process's locale from the environment once, at its first use; the
// variables are set for that moment only and then put back, so the C library
// and any program started from here keep the user's locale.
void UseSpanishSystemLocale();

// After the application object: Spanish as Qt's default locale and for Qt's
// own texts (the translations of qtbase, when installed, and the few words of
// the file dialogs they lack), and the C library's numbers back to the point
// that QApplication's set-up took from the user.
void UseSpanishTexts(QCoreApplication& app);

}  // namespace orvex
