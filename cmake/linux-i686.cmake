# Cross build for Linux on 32-bit x86 with Debian's g++-i686-linux-gnu, tested under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PAIBAN_CROSS_TRIPLET i686-linux-gnu)
set(PAIBAN_MULTIARCH i386-linux-gnu)
set(PAIBAN_DEBIAN_ARCHITECTURE i386)
set(PAIBAN_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
