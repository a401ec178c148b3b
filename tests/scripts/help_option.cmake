# PROGRAM --help, without a display: the usage on standard output and exit
# status 0.
#
# Needs PROGRAM and EXPECT (a pattern the help must match).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          ${PROGRAM} --help
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
  TIMEOUT 30)
if(NOT status STREQUAL 0 OR NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} --help: exit ${status}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
