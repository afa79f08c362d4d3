# The packages of a cross build: named for the target's architecture (CPack
# would ask the build machine's dpkg and uname), stripped by its strip, and
# the .deb's dependency on the C library made without dpkg-shlibdeps, which
# finds a library's package through dpkg, where the target's C library is
# only the cross compiler's copy (libc6-<arch>-cross).
# cross_package_depends.cmake reads it from the built tools when cpack runs.
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

set(deb_architectures aarch64=arm64 ppc64le=ppc64el s390x=s390x)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "")
foreach(pair IN LISTS deb_architectures)
  if(pair MATCHES "^${CMAKE_SYSTEM_PROCESSOR}=(.*)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  message(FATAL_ERROR "no Debian architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
# rpmbuild strips the tools, with the target's strip rather than the build
# machine's, which does not read them.
string(APPEND CPACK_RPM_SPEC_MORE_DEFINE "\n%define __strip ${CMAKE_STRIP}")

if(NOT STATIC_TOOLS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cross_package_depends.cmake)
  set(CPACK_DEPENDS_READELF ${CMAKE_READELF})
  set(CPACK_DEPENDS_TOOLS ${PROJECT_BINARY_DIR}/opsieve ${PROJECT_BINARY_DIR}/lapstat)
endif()
