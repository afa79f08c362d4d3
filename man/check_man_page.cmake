# cmake -DPAGE=<page> -P check_man_page.cmake
# Renders the page with every groff warning enabled and fails on any output
# on standard error.
find_program(GROFF groff)
if(NOT GROFF)
  message("groff not found: ${PAGE} not checked")
  return()
endif()
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE}
                ERROR_VARIABLE warnings
                RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff status ${status} on ${PAGE}:\n${warnings}")
endif()
