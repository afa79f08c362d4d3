# cmake -DREADELF=<readelf> -DTOOL=<program> -P check_no_maths_library.cmake
# Fails if the program needs libm or has a symbol of a square root function
# (a call into the C library's, or one linked in statically).
execute_process(COMMAND ${READELF} --wide --dynamic --syms ${TOOL}
                OUTPUT_VARIABLE info ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} ${TOOL} ended with status ${status}: ${error}")
endif()
if(info MATCHES "Shared library: \\[libm\\.so[^]]*\\]")
  message(FATAL_ERROR "${TOOL} needs the maths library: ${CMAKE_MATCH_0}")
endif()
if(info MATCHES "[ \t][A-Za-z0-9_]*sqrt[A-Za-z0-9_]*(@[^\n]*)?\n")
  message(FATAL_ERROR "${TOOL} has a square root symbol:${CMAKE_MATCH_0}")
endif()
