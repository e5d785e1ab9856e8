# The hardening a distribution builds its packages with by default, for every target that
# links paiban_build: stack protector, stack-clash and control-flow protection where the
# compiler has them, FORTIFY where the build optimises, PIE, and full RELRO with immediate
# binding. A protection that your own flags already name (CXXFLAGS and LDFLAGS at the first
# configure, CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS) is left to yours, since the
# project's options come after them on the command line. Windows keeps what its linker
# gives (ASLR, DEP); the sanitizer and fuzz builds go without, as they instrument the same
# things their own way.
if(NOT PAIBAN_HARDENING OR WIN32 OR PAIBAN_SANITIZE OR PAIBAN_FUZZ)
  return()
endif()
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# Adds the compile options to paiban_build unless CMAKE_CXX_FLAGS matches yours.
function(paiban_harden yours)
  if(NOT CMAKE_CXX_FLAGS MATCHES "${yours}")
    target_compile_options(paiban_build INTERFACE ${ARGN})
  endif()
endfunction()

paiban_harden("-f(no-)?stack-protector" -fstack-protector-strong)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "PAIBAN_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  string(REPLACE "-f" "-f(no-)?" yours ${flag})
  if(${has_flag})
    paiban_harden("${yours}" ${flag})
  endif()
endforeach()
# FORTIFY needs an optimising build, and the compiler may define it already.
paiban_harden("_FORTIFY_SOURCE"
  $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
  $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)

check_pie_supported(LANGUAGES CXX)
set_property(TARGET paiban_build PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
set(paiban_executable $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "relro")
  target_link_options(paiban_build INTERFACE $<${paiban_executable}:-Wl,-z,relro>)
endif()
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,? *(now|lazy)")
  target_link_options(paiban_build INTERFACE $<${paiban_executable}:-Wl,-z,now>)
endif()
