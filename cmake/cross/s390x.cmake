# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu, tested under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
set(QEMU_PROGRAM qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
