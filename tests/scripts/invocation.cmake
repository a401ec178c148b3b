# How orvex-run answers the ways it can be called wrongly: each case runs it
# once and checks the exit status and a pattern in what it wrote to standard
# error. Scripts are written into WORK_DIR, so a case is one line here.
#
# Needs RUNNER, SOURCE_DIR and WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/folder.O01)
file(WRITE ${WORK_DIR}/empty.ini "")
set(program ${SOURCE_DIR}/examples/motor/MOTOR.O01)
set(failures "")

# expect_run(NAME STATUS STDERR_REGEX ARG...): ARG "@script:TEXT" writes TEXT
# (\n between lines) to a script file and passes its path.
function(expect_run name status pattern)
  set(args "")
  foreach(arg ${ARGN})
    if(arg MATCHES "^@script:(.*)$")
      string(REPLACE "\\n" "\n" text "${CMAKE_MATCH_1}")
      file(WRITE ${WORK_DIR}/${name}.run "${text}")
      list(APPEND args ${WORK_DIR}/${name}.run)
    else()
      list(APPEND args ${arg})
    endif()
  endforeach()
  execute_process(COMMAND ${RUNNER} ${args}
    WORKING_DIRECTORY ${WORK_DIR}
    INPUT_FILE ${WORK_DIR}/empty.ini
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE got
    TIMEOUT 60)
  if(NOT got STREQUAL status OR NOT err MATCHES "${pattern}")
    set(failures "${failures}\n${name}: exit ${got} (expected ${status}), stderr: ${err}"
        PARENT_SCOPE)
  endif()
endfunction()

set(ini --ini ${WORK_DIR}/empty.ini)

# Arguments and files.
expect_run(no_arguments 2 "usage: orvex-run")
expect_run(missing_program 2 "cannot read program" ${ini} ${WORK_DIR}/NONE.O01)
expect_run(program_is_a_folder 2 "cannot read program" ${ini} ${WORK_DIR}/folder.O01)
expect_run(missing_script 2 "cannot read script" ${ini} ${program} ${WORK_DIR}/none.run)
expect_run(script_is_a_folder 2 "cannot read script" ${ini} ${program} ${WORK_DIR})
expect_run(missing_settings 2 "cannot read settings" --ini ${WORK_DIR}/none.ini ${program})
expect_run(settings_is_a_folder 2 "cannot read settings" --ini ${WORK_DIR} ${program})
expect_run(standard_input 0 "^$" ${ini} ${program})

# A known command with the wrong words names its own form, not an unknown command.
expect_run(wait_without_seconds 2 "line 1: usage: wait SECONDS" ${ini} ${program} "@script:wait\n")
expect_run(tick_with_two_counts 2 "line 2: usage: tick \\[N\\]" ${ini} ${program}
           "@script:on\ntick 1 2\n")
expect_run(print_without_address 2 "line 1: usage: print OPERAND" ${ini} ${program}
           "@script:print E\n")
expect_run(unknown_command 2 "line 1: unknown command: jump" ${ini} ${program} "@script:jump\n")

# Scenes: a file that is refused, and the elements the commands cannot work.
file(WRITE ${WORK_DIR}/cut.scene.json "{\"elements\": [")
file(WRITE ${WORK_DIR}/lamp.scene.json
     "{\"elements\": [{\"kind\": \"lamp\", \"name\": \"piloto\", \"output\": \"A 1.0\"}]}")
expect_run(scene_cut_short 2 "line 1: .*cut.scene.json:1:15: JSON no válido" ${ini} ${program}
           "@script:scene ${WORK_DIR}/cut.scene.json\n")
expect_run(scene_missing 2 "line 1: .*none.scene.json:1:1: no se puede leer el archivo" ${ini} ${program}
           "@script:scene ${WORK_DIR}/none.scene.json\n")
expect_run(press_without_scene 2 "line 1: no scene attached" ${ini} ${program} "@script:press marcha\n")
expect_run(press_unknown_element 2 "line 2: no element marcha in the scene" ${ini} ${program}
           "@script:scene ${WORK_DIR}/lamp.scene.json\npress marcha\n")
expect_run(press_a_lamp 2 "line 2: piloto is not worked by hand" ${ini} ${program}
           "@script:scene ${WORK_DIR}/lamp.scene.json\npress piloto\n")
expect_run(stuck_lamp 2 "line 2: piloto writes no input" ${ini} ${program}
           "@script:scene ${WORK_DIR}/lamp.scene.json\nfault piloto stuck 1\n")
expect_run(fault_unknown 2 "line 2: usage: fault NAME" ${ini} ${program}
           "@script:scene ${WORK_DIR}/lamp.scene.json\nfault piloto stuck 2\n")
# Numbers: the whole word, in range, as the C library reads them.
expect_run(tick_count_not_a_number 2 "line 1: tick needs a count" ${ini} ${program} "@script:tick 3x\n")
expect_run(tick_count_beyond_long 2 "line 1: tick needs a count" ${ini} ${program}
           "@script:tick 99999999999999999999\n")
expect_run(tick_count_negative 2 "line 1: tick needs a count" ${ini} ${program} "@script:tick -1\n")
expect_run(tick_count_with_sign 0 "^$" ${ini} ${program} "@script:tick +2\n")
expect_run(wait_not_a_number 2 "line 1: wait needs seconds" ${ini} ${program} "@script:wait 1,5\n")
expect_run(wait_beyond_double 2 "line 1: wait needs seconds" ${ini} ${program} "@script:wait 1e400\n")
expect_run(wait_below_double 2 "line 1: wait needs seconds" ${ini} ${program} "@script:wait 1e-400\n")
expect_run(wait_infinite 2 "line 1: wait needs seconds" ${ini} ${program} "@script:wait inf\n")
expect_run(wait_fraction_and_exponent 0 "^$" ${ini} ${program} "@script:wait .5e1\n")
expect_run(config_slot_not_a_number 2 "line 1: no such module" ${ini} ${program}
           "@script:config x 33 4\n")

# Module parameters the dialogs cannot give.
expect_run(pt100_keeps_two_channels 2 "line 3: no such channel" ${ini} ${program}
           "@script:on\nconfig 0 36 4\nscroll 0 2 0\n")
expect_run(analog_output_three 2 "line 1: no such module" ${ini} ${program}
           "@script:config 0 41 3\n")

# Timing diagrams: the trace command's forms and the files it refuses.
file(MAKE_DIRECTORY ${WORK_DIR}/folder.vcd)
string(REPEAT "E 0.0 " 33 thirty_three)
expect_run(trace_alone 2 "line 1: usage: trace OPERAND\\.\\.\\.\\|off\\|save FILE" ${ini} ${program}
           "@script:trace\n")
expect_run(trace_half_operand 2 "line 1: usage: trace OPERAND" ${ini} ${program}
           "@script:trace E 0.0 A\n")
expect_run(trace_bad_operand 2 "line 1: not an operand: A 200.0" ${ini} ${program}
           "@script:trace E 0.0 A 200.0\n")
expect_run(trace_too_many 2 "line 1: trace takes at most 32 operands" ${ini} ${program}
           "@script:trace ${thirty_three}\n")
expect_run(trace_save_other_format 2 "line 3: trace save writes a .vcd or .svg file: out.txt" ${ini}
           ${program} "@script:trace E 0.0\ntick\ntrace save out.txt\n")
expect_run(trace_save_nothing 2 "line 1: nothing traced" ${ini} ${program}
           "@script:trace save out.vcd\n")
expect_run(trace_save_over_a_folder 2 "line 3: cannot write folder.vcd: " ${ini} ${program}
           "@script:trace E 0.0\ntick\ntrace save folder.vcd\n")
# A missing folder is reported and not made.
expect_run(trace_save_into_a_missing_folder 2
           "line 3: cannot write missing/deeper/out.vcd: No such file or directory" ${ini} ${program}
           "@script:trace E 0.0\ntick\ntrace save missing/deeper/out.vcd\n")
if(EXISTS ${WORK_DIR}/missing)
  set(failures "${failures}\ntrace_save_into_a_missing_folder: the folder was created")
endif()
file(WRITE ${WORK_DIR}/plain.txt "")
expect_run(trace_save_under_a_file 2 "line 3: cannot write plain.txt/out.svg: Not a directory" ${ini}
           ${program} "@script:trace E 0.0\ntick\ntrace save plain.txt/out.svg\n")
# Relative to the directory orvex-run was started in, not the program's.
file(MAKE_DIRECTORY ${WORK_DIR}/here)
expect_run(trace_save_relative 0 "^$" ${ini} ${program} "@script:trace E 0.0\ntick\ntrace save here/out.vcd\n")
if(NOT EXISTS ${WORK_DIR}/here/out.vcd)
  set(failures "${failures}\ntrace_save_relative: no here/out.vcd in the starting directory")
endif()

# For graders: the time limit stops the script in the line that passes it; the
# diagram is written however the script ends.
expect_run(time_limit_reached 3 "line 3: time limit reached" ${ini} --time-limit 1 --trace-svg
           ${WORK_DIR}/limit.svg ${program} "@script:trace A 1.0\non\nwait 2\n")
if(NOT EXISTS ${WORK_DIR}/limit.svg)
  set(failures "${failures}\ntime_limit_reached: no limit.svg")
endif()
expect_run(time_limit_not_seconds 2 "--time-limit needs seconds, not 1s" --time-limit 1s ${program})

if(failures)
  message(FATAL_ERROR "orvex-run invocations:${failures}")
endif()
