# Runs one quenta-host command and passes only when it exited with 0 and its last line is the
# summary "N passed, 0 failed" with N > 0.
#   cmake [-DQUENTA_DISPLAY_NUMBER=<n>] -P RunHost.cmake -- <quenta-host> <command> [args...]
# With QUENTA_DISPLAY_NUMBER and no DISPLAY, the command runs on a virtual display (xvfb-run), whose
# server number is looked for from <n> on: runs that start together use different numbers.
set(command "")
set(take OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(take)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(take ON)
    endif()
endforeach()

if(NOT command)
    message(FATAL_ERROR "RunHost.cmake: no command after --")
endif()

# Room for the editor at its largest scale: a window past the screen cannot be read back.
if(DEFINED QUENTA_DISPLAY_NUMBER AND "$ENV{DISPLAY}" STREQUAL "")
    find_program(xvfb_run xvfb-run)
    if(xvfb_run)
        list(PREPEND command "${xvfb_run}" -a -n "${QUENTA_DISPLAY_NUMBER}" -s "-screen 0 1920x1200x24")
    endif()
endif()

execute_process(COMMAND ${command}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)

message("${output}")
if(errors)
    message("stderr:\n${errors}")
endif()

string(STRIP "${output}" stripped)
if(NOT stripped MATCHES "(^|\n)[1-9][0-9]* passed, 0 failed$")
    message(FATAL_ERROR "no summary line \"N passed, 0 failed\" at the end (exit status ${status})")
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}")
endif()
