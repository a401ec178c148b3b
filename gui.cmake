# The desktop program: the Qt windows and dialogs of every subsystem (the ui/
# folders), as a ladder of layers like the core's: the platform's services and
# pictures at the bottom, each subsystem's windows on it, the main window on top.
# The program orvex and its installation (its tests are in tests/CMakeLists.txt).

find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets Svg PrintSupport DBus Test)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

# Services, pictures, command numbers and the command-target interface.
orvex_folder_files(ui/platform sources headers)
orvex_layer(orvex_platform_ui
  SOURCES ${sources} resources/orvex.qrc
  HEADERS ${headers}
  DEPENDS orvex_platform Qt6::Widgets Qt6::Svg Qt6::PrintSupport Qt6::DBus)
target_compile_definitions(orvex_platform_ui PUBLIC QT_NO_KEYWORDS ORVEX_VERSION="${PROJECT_VERSION}")

# The services the window tests and benchmarks answer dialogs and boxes with
# (tests/support/ui), on the platform's services.
add_library(orvex_scripted_services STATIC tests/support/ui/scripted_services.cpp
  tests/support/ui/scripted_services.h)
target_include_directories(orvex_scripted_services PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(orvex_scripted_services PUBLIC orvex_platform_ui)

# Each subsystem's windows, on the core and the platform's services.
set(ORVEX_UI_LAYERS)
foreach(subsystem step blocks rack status link grading scene)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ui/${subsystem})
    orvex_folder_files(ui/${subsystem} sources headers)
    orvex_layer(orvex_${subsystem}_ui
      SOURCES ${sources}
      HEADERS ${headers}
      DEPENDS orvex_core orvex_platform_ui)
    list(APPEND ORVEX_UI_LAYERS orvex_${subsystem}_ui)
  endif()
endforeach()
# The controller's menus choose blocks in the editors' selection dialog and ask
# the editors' save question before sending.
if(TARGET orvex_link_ui)
  target_link_libraries(orvex_link_ui PUBLIC orvex_blocks_ui)
endif()
# The grading command offers the editors' changes for saving before it grades.
if(TARGET orvex_grading_ui)
  target_link_libraries(orvex_grading_ui PUBLIC orvex_blocks_ui)
endif()

# The Modbus TCP server's menu item, on the server's layer.
orvex_folder_files(ui/modbus sources headers)
orvex_layer(orvex_modbus_ui
  SOURCES ${sources}
  HEADERS ${headers}
  DEPENDS orvex_modbus orvex_core orvex_platform_ui)
list(APPEND ORVEX_UI_LAYERS orvex_modbus_ui)

# The main window, the about box and the menu, on everything.
orvex_folder_files(ui/shell sources headers)
list(REMOVE_ITEM sources ui/shell/main.cpp)
orvex_layer(orvex_shell_ui
  SOURCES ${sources}
  HEADERS ${headers}
  DEPENDS orvex_core orvex_platform_ui ${ORVEX_UI_LAYERS})

add_executable(orvex ui/shell/main.cpp)
target_link_libraries(orvex PRIVATE orvex_shell_ui)
# The item libraries are loaded with the program and bound by ordinal.
set(ORVEX_ITEM_LIBRARIES -Wl,--no-as-needed brennic quillon -Wl,--as-needed)
target_link_libraries(orvex PRIVATE ${ORVEX_ITEM_LIBRARIES})
set_target_properties(orvex PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

include(GNUInstallDirs)
install(TARGETS orvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/orvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/icons/orvex.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The windows' benchmarks, on the offscreen platform.
if(ORVEX_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(trace_window_bench bench/ui/trace_window_bench.cpp)
  target_link_libraries(trace_window_bench PRIVATE orvex_status_ui orvex_scripted_services benchmark::benchmark)
  # The whole program with the rack and a status window of 50 cells.
  add_executable(status_cpu_bench bench/ui/status_cpu_bench.cpp)
  target_link_libraries(status_cpu_bench PRIVATE orvex_shell_ui orvex_scripted_services benchmark::benchmark)
  # The window Proceso animating the lift or the conveyor on the real timers.
  add_executable(scene_cpu_bench bench/ui/scene_cpu_bench.cpp)
  target_link_libraries(scene_cpu_bench PRIVATE orvex_shell_ui orvex_scripted_services benchmark::benchmark)
  target_compile_definitions(scene_cpu_bench PRIVATE ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The editor's speed on a long block: opening it and typing into it.
  add_executable(editor_bench bench/ui/editor_bench.cpp)
  target_link_libraries(editor_bench PRIVATE orvex_blocks_ui orvex_scripted_services benchmark::benchmark)
endif()
