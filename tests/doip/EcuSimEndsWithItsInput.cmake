# Runs the simulator with --until-input-closes and an empty standard input: it must end by itself,
# with exit code 0, long before the time limit that keeps a fault from hanging the test.
execute_process(
    COMMAND "${SIMULATOR}" "${CONFIG}" --port 0 --udp-port 0 --until-input-closes
    INPUT_FILE "${EMPTY_INPUT}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 60)
if(NOT result STREQUAL "0")
    message(FATAL_ERROR "the simulator did not end by itself with 0: ${result}\n${output}${errors}")
endif()
