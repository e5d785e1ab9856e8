# The hardening a distribution builds its packages with by default: stack protector,
# stack-clash and control-flow protection where the compiler has them, FORTIFY where the
# build optimises, PIE, and full RELRO with immediate binding. They go before the user's own
# CMAKE_CXX_FLAGS and linker flags (LDFLAGS), so that theirs win. Windows keeps what its
# linker gives (ASLR, DEP); the sanitizer and fuzz builds go without, as they instrument
# the same things their own way.
if(NOT PAIBAN_HARDENING OR WIN32 OR PAIBAN_SANITIZE OR PAIBAN_FUZZ)
  return()
endif()
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
set(paiban_hardening_flags -fstack-protector-strong)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "PAIBAN_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    list(APPEND paiban_hardening_flags ${flag})
  endif()
endforeach()
# FORTIFY needs an optimising build, and the compiler may define it already.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  list(APPEND paiban_hardening_flags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
list(JOIN paiban_hardening_flags " " paiban_hardening_flags)
set(CMAKE_CXX_FLAGS "${paiban_hardening_flags} ${CMAKE_CXX_FLAGS}")
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXE_LINKER_FLAGS "-Wl,-z,relro -Wl,-z,now ${CMAKE_EXE_LINKER_FLAGS}")
