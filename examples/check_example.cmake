# cmake [-DEMULATOR=<command>] -DTOOL=<program> [-DOPTION=<option>] -DINPUT=<example>
#       [-DINPUT2=<example>] -DEXPECTED=<file> -P check_example.cmake
# Runs the tool on the example, or on the two (through the emulator, a list,
# if one is given), with the option if one is given, and fails unless it
# ends with status 0 and its standard output is exactly the expected text.
execute_process(COMMAND ${EMULATOR} ${TOOL} ${OPTION} ${INPUT} ${INPUT2}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE log
                RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${TOOL} ${INPUT} ended with status ${status}\n${log}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${TOOL} ${INPUT} printed:\n${out}\n${EXPECTED} holds:\n${expected}")
endif()
