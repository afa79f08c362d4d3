# Shared by the toolchain files beside it: Debian's cross compiler for
# CROSS_TRIPLE (g++-<triple> and gcc-<triple>, with the C library under
# /usr/<triple>), and qemu-user (QEMU_PROGRAM) to run what it builds, so
# that CTest and the tests start every built program through the emulator
# rather than through a binfmt registration of the machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)  # GoogleTest's project enables C

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QEMU_USER ${QEMU_PROGRAM})
if(NOT QEMU_USER)
  message(FATAL_ERROR "${QEMU_PROGRAM} not found (Debian: apt-get install qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_USER} -L /usr/${CROSS_TRIPLE})
