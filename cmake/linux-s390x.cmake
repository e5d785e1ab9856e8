# Cross build for Linux on IBM Z (s390x, big-endian) with Debian's g++-s390x-linux-gnu, tested under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PAIBAN_CROSS_TRIPLET s390x-linux-gnu)
set(PAIBAN_MULTIARCH s390x-linux-gnu)
set(PAIBAN_DEBIAN_ARCHITECTURE s390x)
set(PAIBAN_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
