# Script tests: each tests/scripts/NAME.run is run by orvex-run against the
# program its first line names ("# program: PATH", relative to the source tree);
# its standard output must equal NAME.out when that file exists, and its exit
# status the number of a "# exit: N" line (0 when absent). Each example's own
# script (examples/*/*.run) must pass with status 0.
file(GLOB ORVEX_SCRIPT_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.run)
foreach(script ${ORVEX_SCRIPT_CASES})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME script.${name}
    COMMAND ${CMAKE_COMMAND}
      -DRUNNER=$<TARGET_FILE:orvex-run>
      -DSCRIPT=${script}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/script-work/${name}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/run_case.cmake)
endforeach()

file(GLOB ORVEX_EXAMPLE_SCRIPTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*/*.run)
foreach(script ${ORVEX_EXAMPLE_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME example.${name}
    COMMAND ${CMAKE_COMMAND}
      -DRUNNER=$<TARGET_FILE:orvex-run>
      -DSCRIPT=${script}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/script-work/example-${name}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/run_case.cmake)
endforeach()

add_test(NAME script.invocation
  COMMAND ${CMAKE_COMMAND}
    -DRUNNER=$<TARGET_FILE:orvex-run>
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/script-work/invocation
    -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/invocation.cmake)

add_test(NAME script.help
  COMMAND ${CMAKE_COMMAND}
    -DPROGRAM=$<TARGET_FILE:orvex-run>
    "-DEXPECT=^usage: orvex-run .*--realtime.*trace save FILE"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/help_option.cmake)

add_test(NAME script.trace_files
  COMMAND ${CMAKE_COMMAND}
    -DRUNNER=$<TARGET_FILE:orvex-run>
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/script-work/trace_files
    -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/trace_files.cmake)
