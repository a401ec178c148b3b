# Runs one orvex-run script case; see tests/scripts.cmake.
#
# The program folder named by "# program: PATH" is copied to WORK_DIR first, so
# that a script may save configuration files without touching the source tree.
# Without that line the script lies beside its program: the first block file of
# "# main: NAME" in the script's own folder. "# ini: LINE" lines (among the
# first five) make up the settings file the script runs with; without them it
# is empty. "# with: PATH..." copies more files of the source tree (an example's
# scene and module configuration) into the copied program folder.
file(STRINGS ${SCRIPT} header LIMIT_COUNT 5)
set(program "")
set(expected_exit 0)
set(ini "")
set(with "")
foreach(line ${header})
  if(line MATCHES "^# program: (.+)$")
    set(program ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# ini: (.+)$")
    string(APPEND ini "${CMAKE_MATCH_1}\r\n")
  elseif(line MATCHES "^# with: (.+)$")
    string(REPLACE " " ";" with "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# exit: ([0-9]+)$")
    set(expected_exit ${CMAKE_MATCH_1})
  endif()
endforeach()
if(program STREQUAL "")
  message(FATAL_ERROR "${SCRIPT}: no '# program:' line")
endif()
get_filename_component(program_dir ${SOURCE_DIR}/${program} DIRECTORY)
get_filename_component(program_file ${program} NAME)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${program_dir}/ DESTINATION ${WORK_DIR}/program)
foreach(extra ${with})
  file(COPY ${SOURCE_DIR}/${extra} DESTINATION ${WORK_DIR}/program)
endforeach()
file(WRITE ${WORK_DIR}/empty.ini "${ini}")
execute_process(
  COMMAND ${RUNNER} --ini ${WORK_DIR}/empty.ini ${WORK_DIR}/program/${program_file} ${SCRIPT}
  WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 120)
string(REPLACE "${WORK_DIR}/program/" "" out "${out}")
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
set(expected_file ${dir}/${name}.out)
if(EXISTS ${expected_file})
  file(READ ${expected_file} expected)
  if(NOT out STREQUAL expected)
    file(WRITE ${WORK_DIR}/actual.out "${out}")
    message(FATAL_ERROR "output differs from ${expected_file}:\n--- actual\n${out}\n--- stderr\n${err}")
  endif()
endif()
if(NOT status STREQUAL expected_exit)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_exit}\n${out}\n${err}")
endif()
