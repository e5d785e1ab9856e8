# Cross build of paiban.exe for 64-bit Windows with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# One self-contained executable: no MinGW runtime DLLs to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The tests run the program under wine, where it is installed (Debian: wine64).
find_program(PAIBAN_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(PAIBAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAIBAN_WINE})
endif()
