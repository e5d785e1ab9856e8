# Run when the program is installed or packaged: the manual page and the changelog compressed
# into the build folder, where the install rules after this one take them from. A .deb gets
# Debian's changelog in place of the project's.
if(NOT PAIBAN_GZIP)
  message(FATAL_ERROR "installing the manual page needs gzip: install it (Debian: apt install gzip) and configure again")
endif()
set(changelog "${PAIBAN_SOURCE_DIR}/doc/changelog")
if(PAIBAN_DEBIAN_PACKAGE)
  set(changelog "${PAIBAN_SOURCE_DIR}/doc/changelog.Debian")
endif()
foreach(source_and_output IN ITEMS "${PAIBAN_SOURCE_DIR}/doc/paiban.1|paiban.1.gz" "${changelog}|changelog.gz")
  string(REPLACE "|" ";" source_and_output "${source_and_output}")
  list(GET source_and_output 0 source)
  list(GET source_and_output 1 output)
  execute_process(COMMAND "${PAIBAN_GZIP}" -9 -n -c "${source}" OUTPUT_FILE "${PAIBAN_BINARY_DIR}/${output}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endforeach()
