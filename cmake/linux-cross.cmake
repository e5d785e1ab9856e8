# Cross build for Linux on another processor with a Debian cross toolchain: g++-<triplet>,
# gcc-<triplet> (GoogleTest's own build wants a C compiler) and the target's C library in
# /usr/<triplet>. The toolchain file that includes this one names the processor
# (CMAKE_SYSTEM_PROCESSOR), the toolchain's triplet, the architecture's names in Debian
# (package architecture, multiarch folder) and its qemu-user program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${PAIBAN_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${PAIBAN_CROSS_TRIPLET}-gcc)
set(PAIBAN_TARGET_ROOT /usr/${PAIBAN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${PAIBAN_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs, tests included, run under qemu-user (Debian: qemu-user), which finds the
# target's dynamic linker under the toolchain's folder. The libraries are named to that linker
# first too: it would otherwise take them from the build machine's /etc/ld.so.cache, which
# lists other C libraries of the same architecture (lib32 packages for i686, multiarch ones),
# whose versions need not be its own. iconv's GBK converter, which the tests' texts need, is a
# module of the target's C library that the toolchain lacks: the one in Debian's libc6 for the
# target, unpacked (dpkg-deb -x) into the build folder's target-packages, or the folder that
# -DPAIBAN_TARGET_PACKAGES=... names.
set(PAIBAN_TARGET_PACKAGES ${CMAKE_BINARY_DIR}/target-packages CACHE PATH
  "Where Debian's packages for the target (libc6) are unpacked")
set(PAIBAN_TARGET_GCONV ${PAIBAN_TARGET_PACKAGES}/usr/lib/${PAIBAN_MULTIARCH}/gconv)
find_program(PAIBAN_QEMU_PROGRAM ${PAIBAN_QEMU})
if(PAIBAN_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAIBAN_QEMU_PROGRAM} -L ${PAIBAN_TARGET_ROOT}
    -E LD_LIBRARY_PATH=${PAIBAN_TARGET_ROOT}/lib
    -E GCONV_PATH=${PAIBAN_TARGET_GCONV})
endif()
