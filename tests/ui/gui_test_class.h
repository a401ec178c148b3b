// The desktop program's Qt Test classes, each registered once at the end of its
// file with ORVEX_GUI_TEST(Class). main() runs one class by name or all of
// them; tests/CMakeLists.txt reads the same lines to give each class its own
// test entry.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

namespace orvex::test {

struct GuiTestClass {
  const char* name;
  std::unique_ptr<QObject> (*make)();
};

// In registration order (the order the files are linked).
inline std::vector<GuiTestClass>& GuiTestClasses() {
  static std::vector<GuiTestClass> classes;
  return classes;
}

struct GuiTestRegistration {
  GuiTestRegistration(const char* name, std::unique_ptr<QObject> (*make)()) {
    GuiTestClasses().push_back({name, make});
  }
};

}  // namespace orvex::test

#define ORVEX_GUI_TEST(Class)                                                     \
  const ::orvex::test::GuiTestRegistration Class##Registration(                  \
      #Class, []() -> std::unique_ptr<QObject> { return std::make_unique<Class>(); })
