# The interpreter benchmark's programs and their compiled C++ references,
# generated into the build tree by bench/gen_interpreter_bench.py (a fixed seed:
# the same bytes on every build). The benchmark and the core tests' equivalence
# test both include "bench/interpreter_bench_program.inc"; they link
# orvex_bench_programs, which puts the generated folder on their include path
# and builds the file before them.
set(ORVEX_BENCH_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/generated)
set(ORVEX_BENCH_PROGRAMS ${ORVEX_BENCH_PROGRAMS_DIR}/bench/interpreter_bench_program.inc)
add_custom_command(
  OUTPUT ${ORVEX_BENCH_PROGRAMS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_BENCH_PROGRAMS_DIR}/bench
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/bench/gen_interpreter_bench.py
          ${ORVEX_BENCH_PROGRAMS}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/gen_interpreter_bench.py
  COMMENT "Generating the interpreter benchmark's programs"
  VERBATIM)
add_custom_target(orvex_bench_programs_file DEPENDS ${ORVEX_BENCH_PROGRAMS})
add_library(orvex_bench_programs INTERFACE)
target_include_directories(orvex_bench_programs INTERFACE ${ORVEX_BENCH_PROGRAMS_DIR})
add_dependencies(orvex_bench_programs orvex_bench_programs_file)
