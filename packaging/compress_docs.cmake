# Run by CPack on the staged files before it packs them: the manual pages
# and the changelog compressed with gzip -9n (no name, no time stamp), as
# Debian and RPM policy ask of packaged documentation.
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER pages INCLUDE REGEX "/man/man1/[^/]+\\.1$|/doc/opsieve-lapstat/changelog$")
foreach(page IN LISTS pages)
  execute_process(COMMAND "${CPACK_GZIP}" -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page}: ${status}")
  endif()
endforeach()
