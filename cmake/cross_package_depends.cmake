# Read by cpack in a cross build (CPACK_PROJECT_CONFIG_FILE): the .deb
# depends on libc6 from the newest glibc symbol version that the tools ask
# for. glibc names each symbol version after the release that brought it in,
# and Debian's libc6 carries the glibc release as its version, so that
# release is the oldest libc6 the tools run on. A tool that needs a library
# other than the C library and its dynamic loader stops the packaging: the
# dependency would not name it.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(newest "")
foreach(tool IN LISTS CPACK_DEPENDS_TOOLS)
  execute_process(COMMAND ${CPACK_DEPENDS_READELF} --wide --dynamic --version-info ${tool}
                  OUTPUT_VARIABLE info ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_DEPENDS_READELF} ${tool}: ${error}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" libraries "${info}")
  foreach(library IN LISTS libraries)
    if(NOT library MATCHES "\\[(libc\\.so\\.6|ld[-.a-z0-9_]*\\.so\\.[12])\\]")
      message(FATAL_ERROR "${tool} needs more than the C library: ${library}")
    endif()
  endforeach()
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${info}")
  foreach(version IN LISTS versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(NOT newest OR version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
endforeach()
if(NOT newest)
  message(FATAL_ERROR "no glibc symbol version in ${CPACK_DEPENDS_TOOLS}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
