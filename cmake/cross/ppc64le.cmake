# Cross build for ppc64le Linux with Debian's g++-powerpc64le-linux-gnu, tested under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CROSS_TRIPLE powerpc64le-linux-gnu)
set(QEMU_PROGRAM qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
