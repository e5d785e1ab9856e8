# Read by cpack for each package it makes. Its staging is no install of the build's own, to
# be undone by the uninstall target: PAIBAN_PACKAGING says so to the install.
set(CPACK_CUSTOM_INSTALL_VARIABLES "PAIBAN_PACKAGING=ON")
# The .tar.gz holds one folder, with an entry of its own, as tar makes one: the folder is
# staged as the package's install prefix, so that the archive lists it too.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX "/${CPACK_PACKAGE_FILE_NAME}")
endif()
# The .deb gets Debian's changelog and its documents compressed as Debian has them, and it
# cannot be made right without file (CPack's own check) and dpkg-shlibdeps (its Depends
# line): cpack stops then, saying what to install, rather than making a package without them.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(APPEND CPACK_CUSTOM_INSTALL_VARIABLES "PAIBAN_DEBIAN_PACKAGE=ON")
  set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake")
  find_program(PAIBAN_FILE_AT_PACKAGING file)
  find_program(PAIBAN_DPKG_SHLIBDEPS_AT_PACKAGING dpkg-shlibdeps)
  if(NOT PAIBAN_FILE_AT_PACKAGING OR NOT PAIBAN_DPKG_SHLIBDEPS_AT_PACKAGING)
    message(FATAL_ERROR "the .deb needs file and dpkg-shlibdeps: install them (Debian: apt install file dpkg-dev)")
  endif()
endif()
