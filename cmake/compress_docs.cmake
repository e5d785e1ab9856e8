# Run when the program is installed or packaged: the manual pages and the changelog
# compressed into the build folder, where the install rules after this one take them from.
# A .deb gets Debian's changelog in place of the project's. Each file is removed before it
# is written, so that one left by an install as root does not stop a later one as a user.
if(NOT PAIBAN_GZIP)
  message(FATAL_ERROR "installing the manual page needs gzip: install it (Debian: apt install gzip) and configure again")
endif()

# Compresses SOURCE into OUTPUT, with no name or time stamp in it, as Debian does.
function(paiban_gzip source output)
  file(REMOVE "${output}")
  execute_process(COMMAND "${PAIBAN_GZIP}" -9 -n -c "${source}" OUTPUT_FILE "${output}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/chinese_break_points.cmake")

set(changelog "${PAIBAN_SOURCE_DIR}/doc/changelog")
if(PAIBAN_DEBIAN_PACKAGE)
  set(changelog "${PAIBAN_SOURCE_DIR}/doc/changelog.Debian")
endif()
paiban_gzip("${PAIBAN_SOURCE_DIR}/doc/paiban.1" "${PAIBAN_BINARY_DIR}/paiban.1.gz")
paiban_gzip("${changelog}" "${PAIBAN_BINARY_DIR}/changelog.gz")
paiban_add_break_points("${PAIBAN_SOURCE_DIR}/doc/paiban.zh_CN.1" "${PAIBAN_BINARY_DIR}/paiban.zh_CN.1")
paiban_gzip("${PAIBAN_BINARY_DIR}/paiban.zh_CN.1" "${PAIBAN_BINARY_DIR}/paiban.zh_CN.1.gz")
