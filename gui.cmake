# The desktop program: the Qt windows and dialogs of every subsystem (the ui/
# folders), the program orvex, its installation and its tests.

find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets Svg PrintSupport DBus Test)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

file(GLOB_RECURSE ORVEX_GUI_SOURCES CONFIGURE_DEPENDS
  engine/ui/*.cpp blocks/ui/*.cpp rack/ui/*.cpp status/ui/*.cpp shell/ui/*.cpp
  platform/ui/*.cpp link/ui/*.cpp exchange/ui/*.cpp)
list(FILTER ORVEX_GUI_SOURCES EXCLUDE REGEX "/ui/main\\.cpp$")
file(GLOB_RECURSE ORVEX_GUI_HEADERS CONFIGURE_DEPENDS
  engine/ui/*.h blocks/ui/*.h rack/ui/*.h status/ui/*.h shell/ui/*.h
  platform/ui/*.h link/ui/*.h exchange/ui/*.h)

set(ORVEX_RESOURCES)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources/orvex.qrc)
  list(APPEND ORVEX_RESOURCES resources/orvex.qrc)
endif()

add_library(orvex_gui STATIC ${ORVEX_GUI_SOURCES} ${ORVEX_GUI_HEADERS} ${ORVEX_RESOURCES})
target_include_directories(orvex_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvex_gui PUBLIC orvex_core Qt6::Widgets Qt6::Svg Qt6::PrintSupport
  Qt6::DBus)
target_compile_definitions(orvex_gui PUBLIC QT_NO_KEYWORDS
  ORVEX_VERSION="${PROJECT_VERSION}")
if(ORVEX_RESOURCES)
  # Resources in a static library are registered by InitResources() (pictures.cpp).
  target_compile_definitions(orvex_gui PRIVATE ORVEX_HAVE_RESOURCES)
endif()

add_executable(orvex shell/ui/main.cpp)
target_link_libraries(orvex PRIVATE orvex_gui)

include(GNUInstallDirs)
install(TARGETS orvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources/orvex.desktop)
  install(FILES resources/orvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/orvex.svg)
  install(FILES resources/icons/orvex.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# GUI tests: Qt Test on the offscreen platform, dialogs and message boxes scripted.
file(GLOB_RECURSE ORVEX_GUI_TESTS CONFIGURE_DEPENDS tests/ui/*.cpp)
if(ORVEX_GUI_TESTS)
  add_executable(orvex_gui_tests ${ORVEX_GUI_TESTS})
  target_include_directories(orvex_gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(orvex_gui_tests PRIVATE orvex_gui Qt6::Test)
  target_compile_definitions(orvex_gui_tests PRIVATE
    ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME orvex_gui_tests COMMAND orvex_gui_tests)
  set_tests_properties(orvex_gui_tests PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/tests/ui-config"
    TIMEOUT 120)
endif()
