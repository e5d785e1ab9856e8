# Cross build for Linux on 64-bit ARM with Debian's g++-aarch64-linux-gnu, tested under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PAIBAN_CROSS_TRIPLET aarch64-linux-gnu)
set(PAIBAN_MULTIARCH aarch64-linux-gnu)
set(PAIBAN_DEBIAN_ARCHITECTURE arm64)
set(PAIBAN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
