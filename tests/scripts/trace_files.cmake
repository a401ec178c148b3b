# The semaforo example's trace script writes a VCD that the waveform tools read
# and convert back with the lights' changes at their times, and an SVG that
# rsvg-convert renders.
#
# Needs RUNNER, SOURCE_DIR and WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/empty.ini "")
execute_process(
  COMMAND ${RUNNER} --ini ${WORK_DIR}/empty.ini ${SOURCE_DIR}/examples/semaforo/SEMAFORO.O01
          ${SOURCE_DIR}/examples/semaforo/traza.run
  WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status STREQUAL 0)
  message(FATAL_ERROR "orvex-run: exit ${status}\n${out}\n${err}")
endif()

find_program(VCD2FST vcd2fst)
find_program(FST2VCD fst2vcd)
find_program(RSVG rsvg-convert)
if(NOT VCD2FST OR NOT FST2VCD OR NOT RSVG)
  message(FATAL_ERROR "needs vcd2fst, fst2vcd (gtkwave) and rsvg-convert (librsvg2-bin): "
                      "scripts/setup-debian.sh installs them")
endif()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status STREQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(${VCD2FST} semaforo.vcd semaforo.fst)
run(${FST2VCD} semaforo.fst)
set(failures "")
# expect_in_dump(WHAT REGEX): the converted dump matches. A value line never
# starts with "#", a time line always does (the amber light's id is "#" too).
function(expect_in_dump what pattern)
  if(NOT out MATCHES "${pattern}")
    set(failures "${failures}\n${what}" PARENT_SCOPE)
  endif()
endfunction()
expect_in_dump("the red light's wire" "\\$var wire 1 ! A1_0 \\$end")
expect_in_dump("T 1 as a 16-bit vector" "\\$var wire 16 \\$ T1 \\$end")
expect_in_dump("red from the start, T 1 loaded with KT 50.1"
               "#0\n\\$dumpvars\n([^#\n][^\n]*\n)*b0001000001010000 \\$\n")
expect_in_dump("red falls at 5 s" "#5000\n([^#\n][^\n]*\n)*0!\n")
expect_in_dump("green rises at 5 s" "#5000\n([^#\n][^\n]*\n)*1\"\n")
expect_in_dump("amber rises at 9 s" "#9000\n([^#\n][^\n]*\n)*1#\n")
expect_in_dump("red again at 10 s" "#10000\n([^#\n][^\n]*\n)*1!\n")
expect_in_dump("the end of the recording" "#11000\n*$")
if(failures)
  message(FATAL_ERROR "semaforo.vcd read back:${failures}\n--- fst2vcd\n${out}")
endif()

run(${RSVG} -o semaforo.png semaforo.svg)
file(SIZE ${WORK_DIR}/semaforo.png png_size)
if(png_size LESS 1000)
  message(FATAL_ERROR "semaforo.svg rendered to ${png_size} bytes")
endif()
