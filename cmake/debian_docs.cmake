# Run by cpack on the .deb's staged files before it packs them: every document in
# usr/share/doc larger than 4 KB compressed, as Debian has them (its copyright stays plain).
file(GLOB_RECURSE documents "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/*")
foreach(document IN LISTS documents)
  file(SIZE "${document}" size)
  get_filename_component(name "${document}" NAME)
  if(size GREATER 4096 AND NOT name STREQUAL "copyright" AND NOT name MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9 -n "${document}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${document}")
    endif()
  endif()
endforeach()
