// The desktop program's tests, one Qt Test object per window (and one for the
// services), run on the offscreen platform.
#include <QApplication>

#include "ui/platform/pictures.h"
#include "ui/platform/spanish_locale.h"

namespace orvex::test {
int RunMainWindowTests(int argc, char** argv);
int RunRackWindowTests(int argc, char** argv);
int RunServicesTests(int argc, char** argv);
int RunStepWindowTests(int argc, char** argv);
int RunModuleDialogsTests(int argc, char** argv);
int RunTraceWindowTests(int argc, char** argv);
int RunStatusWindowTests(int argc, char** argv);
int RunAgStatusWindowTests(int argc, char** argv);
int RunForceDialogTests(int argc, char** argv);
int RunStatusConfigDialogTests(int argc, char** argv);
int RunFontDialogTests(int argc, char** argv);
int RunEditorTests(int argc, char** argv);
int RunBlockDialogsTests(int argc, char** argv);
int RunServerTests(int argc, char** argv);
int RunModbusTests(int argc, char** argv);
int RunLinkCommandsTests(int argc, char** argv);
}  // namespace orvex::test

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program runs: Qt in Spanish, the C library's numbers with a point.
  orvex::UseSpanishSystemLocale();
  QApplication app(argc, argv);
  orvex::UseSpanishTexts(app);
  orvex::InitResources();
  int failed = 0;
  failed += orvex::test::RunMainWindowTests(argc, argv);
  failed += orvex::test::RunRackWindowTests(argc, argv);
  failed += orvex::test::RunServicesTests(argc, argv);
  failed += orvex::test::RunStepWindowTests(argc, argv);
  failed += orvex::test::RunModuleDialogsTests(argc, argv);
  failed += orvex::test::RunTraceWindowTests(argc, argv);
  failed += orvex::test::RunStatusWindowTests(argc, argv);
  failed += orvex::test::RunAgStatusWindowTests(argc, argv);
  failed += orvex::test::RunForceDialogTests(argc, argv);
  failed += orvex::test::RunStatusConfigDialogTests(argc, argv);
  failed += orvex::test::RunFontDialogTests(argc, argv);
  failed += orvex::test::RunEditorTests(argc, argv);
  failed += orvex::test::RunBlockDialogsTests(argc, argv);
  failed += orvex::test::RunServerTests(argc, argv);
  failed += orvex::test::RunModbusTests(argc, argv);
  failed += orvex::test::RunLinkCommandsTests(argc, argv);
  return failed;
}
