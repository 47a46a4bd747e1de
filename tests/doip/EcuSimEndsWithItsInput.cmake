# Runs the simulator with --until-input-closes and a standard input of commands: it must carry
# them out and end by itself when the input ends, with exit code 0, long before the time limit
# that keeps a fault from hanging the test.
execute_process(
    COMMAND "${SIMULATOR}" "${CONFIG}" --port 0 --udp-port 0 --until-input-closes
    INPUT_FILE "${COMMANDS}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 60)
if(NOT result STREQUAL "0")
    message(FATAL_ERROR "the simulator did not end by itself with 0: ${result}\n${output}${errors}")
endif()
if(NOT output MATCHES "alive check request sent on every connection")
    message(FATAL_ERROR "the alive-check command was not carried out:\n${output}")
endif()
if(NOT errors MATCHES "unknown command \"nonsense\"; known: alive-check")
    message(FATAL_ERROR "an unknown command was not named:\n${errors}")
endif()
