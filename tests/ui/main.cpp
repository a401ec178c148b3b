// The desktop program's tests, one Qt Test class per window (and one for the
// services), run on the offscreen platform.
//
//   orvex_gui_tests                        every class, one after the other
//   orvex_gui_tests CLASS [QTEST ARGS...]  one class (MainWindowTest), perhaps
//                                          one function of it, as Qt Test takes
//   orvex_gui_tests --classes              the names of the classes
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gui_test_class.h"
#include "ui/platform/pictures.h"
#include "ui/platform/spanish_locale.h"

int main(int argc, char** argv) {
  using orvex::test::GuiTestClass;
  using orvex::test::GuiTestClasses;
  if (argc == 2 && std::strcmp(argv[1], "--classes") == 0) {
    for (const GuiTestClass& c : GuiTestClasses()) std::printf("%s\n", c.name);
    return 0;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program runs: Qt in Spanish, the C library's numbers with a point.
  orvex::UseSpanishSystemLocale();
  QApplication app(argc, argv);
  orvex::UseSpanishTexts(app);
  orvex::InitResources();

  // A class name first runs that class; Qt Test reads the arguments after it.
  const GuiTestClass* only = nullptr;
  for (const GuiTestClass& c : GuiTestClasses())
    if (argc > 1 && std::strcmp(argv[1], c.name) == 0) only = &c;
  std::vector<char*> args(argv, argv + argc);
  if (only) args.erase(args.begin() + 1);
  int failed = 0;
  for (const GuiTestClass& c : GuiTestClasses()) {
    if (only && only != &c) continue;
    const auto test = c.make();
    failed += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  return failed;
}
