# The Modbus TCP server: the address map, the server on Debian's libmodbus and
# its settings, a layer of its own on the engine, linked into orvex-run and the
# desktop program (its menu item is the layer orvex_modbus_ui, in gui.cmake).
# Included by the top-level CMakeLists.txt after orvex-run exists and before the
# benchmarks and the desktop program, which link it.

find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBMODBUS REQUIRED IMPORTED_TARGET libmodbus)

orvex_folder_layer(orvex_modbus modbus DEPENDS orvex_engine)
target_link_libraries(orvex_modbus PRIVATE PkgConfig::LIBMODBUS)

target_link_libraries(orvex-run PRIVATE orvex_modbus)

# The tests of the map, the server and the settings.
if(ORVEX_TESTS)
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(orvex_modbus_tests
  tests/modbus/modbus_map_test.cpp tests/modbus/modbus_server_test.cpp
  tests/modbus/modbus_settings_test.cpp)
target_link_libraries(orvex_modbus_tests PRIVATE orvex_modbus GTest::gtest GTest::gtest_main)
target_compile_definitions(orvex_modbus_tests PRIVATE ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(orvex_modbus_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

# Real clients, pymodbus under Debian's /usr/bin/python3 and mbpoll, against
# orvex-run in real time.
add_test(NAME modbus.orvex_run_clients
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/modbus/orvex_run_clients.py
          $<TARGET_FILE:orvex-run> ${PROJECT_SOURCE_DIR})
set_tests_properties(modbus.orvex_run_clients PROPERTIES TIMEOUT 120)
endif()

# The benchmark: 125-register reads on the loopback while the scan cycle runs.
if(ORVEX_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(modbus_bench bench/modbus/modbus_bench.cpp)
  target_link_libraries(modbus_bench PRIVATE orvex_modbus orvex_simulation
                        PkgConfig::LIBMODBUS benchmark::benchmark)
  target_compile_definitions(modbus_bench PRIVATE ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
