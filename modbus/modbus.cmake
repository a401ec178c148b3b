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

# The benchmark: 125-register reads on the loopback while the scan cycle runs.
if(ORVEX_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(modbus_bench bench/modbus/modbus_bench.cpp)
  target_link_libraries(modbus_bench PRIVATE orvex_modbus orvex_simulation
                        PkgConfig::LIBMODBUS benchmark::benchmark)
  target_compile_definitions(modbus_bench PRIVATE ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
