# GoogleTest for the tests: the installed one wherever there is one, else
# the sources in FETCHCONTENT_SOURCE_DIR_GOOGLETEST when that is set (the
# cross builds take Debian's /usr/src/googletest), else the release below,
# downloaded into the build folder. Without either the
# configuration stops and says what to do, since a test command that builds
# no tests would still end in "100% tests passed".
set(GOOGLETEST_URL "https://github.com/google/googletest/archive/refs/tags/v1.14.0.tar.gz"
    CACHE STRING "Where the build gets GoogleTest when it is not installed")
set(GOOGLETEST_SHA256 8ad598c73ad796e0d8280b082cebd82a630d73e73cd3c70057938a6501bba5d7
    CACHE STRING "SHA-256 of the archive at GOOGLETEST_URL")

find_package(GTest QUIET)
set(googletest_source ${GOOGLETEST_URL})
if(NOT GTest_FOUND AND NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
  # Downloaded here rather than by FetchContent, whose failure is a bare
  # build error: this one names the way out.
  set(googletest_source ${CMAKE_BINARY_DIR}/_deps/googletest.tar.gz)
  if(NOT EXISTS ${googletest_source})
    message(STATUS "GoogleTest not installed: downloading ${GOOGLETEST_URL}")
    file(DOWNLOAD ${GOOGLETEST_URL} ${googletest_source}.part
         STATUS status INACTIVITY_TIMEOUT 30 TIMEOUT 300)
    list(GET status 0 code)
    if(code EQUAL 0)
      file(SHA256 ${googletest_source}.part hash)
      if(NOT hash STREQUAL GOOGLETEST_SHA256)
        set(code 1)
        set(status "1;SHA-256 ${hash} in place of ${GOOGLETEST_SHA256}")
      endif()
    endif()
    if(NOT code EQUAL 0)
      file(REMOVE ${googletest_source}.part)
      list(GET status 1 reason)
      message(FATAL_ERROR
        "GoogleTest is not installed and could not be downloaded (${reason}).\n"
        "Install it (Debian/Ubuntu: apt-get install libgtest-dev; "
        "RHEL/Rocky: dnf install gtest-devel) and configure again, "
        "or build the tools alone with -DBUILD_TESTING=OFF.")
    endif()
    file(RENAME ${googletest_source}.part ${googletest_source})
  endif()
endif()

include(FetchContent)
FetchContent_Declare(googletest
  URL ${googletest_source}
  URL_HASH SHA256=${GOOGLETEST_SHA256}
  FIND_PACKAGE_ARGS NAMES GTest)
# A downloaded GoogleTest is built for the tests only, never installed.
set(INSTALL_GTEST OFF)
set(BUILD_GMOCK OFF)
FetchContent_MakeAvailable(googletest)
# Built from its sources, GoogleTest is not this project's code: a warning
# that a compiler finds in it does not fail the build.
foreach(target gtest gtest_main)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endforeach()
