# Read by cpack for each package it makes. The .deb gets Debian's changelog, and it cannot
# be made right without file (CPack's own check) and dpkg-shlibdeps (its Depends line):
# cpack stops then, saying what to install, rather than making a package without them.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_CUSTOM_INSTALL_VARIABLES "PAIBAN_DEBIAN_PACKAGE=ON")
  find_program(PAIBAN_FILE_AT_PACKAGING file)
  find_program(PAIBAN_DPKG_SHLIBDEPS_AT_PACKAGING dpkg-shlibdeps)
  if(NOT PAIBAN_FILE_AT_PACKAGING OR NOT PAIBAN_DPKG_SHLIBDEPS_AT_PACKAGING)
    message(FATAL_ERROR "the .deb needs file and dpkg-shlibdeps: install them (Debian: apt install file dpkg-dev)")
  endif()
endif()
