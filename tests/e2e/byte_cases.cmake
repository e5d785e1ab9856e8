# The end-to-end byte cases: input bytes in tests/e2e/cases/NAME.in, the exact expected
# output in NAME.out (and NAME.err when the program writes to standard error, NAME.rest when
# input is left unread for the next reader of the file), each run through run_case.cmake.
# They need nothing but CMake, and the emulator of a cross build.

set(PAIBAN_CASES_DIR ${CMAKE_CURRENT_LIST_DIR}/cases)
set(PAIBAN_RUN_CASE ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)

# Cases with their whole expected output: name, exit status.
set(PAIBAN_BYTE_CASES
  one_schedule                    0
  count_out_of_range              0
  day_list_restart                0
  numbers_on_one_line             0
  leading_zero_and_plus           0
  crlf_input                      0
  lone_cr_input                   0
  ctrl_z_byte_in_input            0
  bad_tokens_in_count_step        0
  bad_tokens_in_day_step          0
  two_schedules                   0
  two_hundred_forty_plans         0
  no_schedule                     0
  all_on_one_day                  0
  day_named_twice                 0
  zhao_two_then_one               0
  input_after_last_day_unread     0
  end_of_input_at_start           1
  end_of_input_in_count_retry     1
  end_of_input_in_day_list        1
  end_of_input_after_day_restart  1
  utf16_input                     1
  utf16_mark_after_the_start      0)

# Inputs that start with a UTF-16 mark, each cases/NAME.in, which end as utf16_input (UTF-16
# LE with CR LF, as Notepad saves "Unicode") ends, with its .out and .err: LE with LF, BE
# with either line end, the mark alone, and UTF-32 LE, which begins with UTF-16 LE's mark.
set(PAIBAN_UTF16_CASES utf16_lf_input utf16_be_input utf16_be_lf_input utf16_mark_alone
  utf32_input)

# Cases whose output is too large to keep, each with its exit status and the size and
# SHA-256 of its standard output as written with LF and, on Windows, with CR LF, kept as
# PAIBAN_DIGEST_<name>_STATUS, _SIZE, _SHA256, _CRLF_SIZE and _CRLF_SHA256.
set(PAIBAN_DIGEST_CASES "")
macro(paiban_digest_case name status size sha256 crlf_size crlf_sha256)
  list(APPEND PAIBAN_DIGEST_CASES ${name})
  set(PAIBAN_DIGEST_${name}_STATUS ${status})
  set(PAIBAN_DIGEST_${name}_SIZE ${size})
  set(PAIBAN_DIGEST_${name}_SHA256 ${sha256})
  set(PAIBAN_DIGEST_${name}_CRLF_SIZE ${crlf_size})
  set(PAIBAN_DIGEST_${name}_CRLF_SHA256 ${crlf_sha256})
endmacro()
paiban_digest_case(every_day_for_everyone 0
  474448 04b9ea4885a264236a102c9e4c786450dce43e7158f5cf3cf26138f191423382
  519831 03ac42c1fc7ee56933a90dd150c7dce50cc848689e8d40341610c41f67dd8943)
paiban_digest_case(own_day_seven_times 0
  77413730 b5f0178ce15e0850b219e67ddef8f73f1919eb0845140b79ceec1bde9ae8afcf
  84825640 8ea9ffc80871d05145605cb2b0b92294a4bdb36fe15e77718d24822f7d99ade3)

# Cases run again with the UTF-8 mark in front of their input, which changes none of the
# bytes they leave: a plain file, one with CR LF, one whose rest is left for the next
# reader, one that is nothing but the mark, and the 5,040 plans.
set(PAIBAN_MARKED_CASES one_schedule crlf_input input_after_last_day_unread
  end_of_input_at_start every_day_for_everyone)

# Cases run again with standard error where standard output goes, into a file and through a
# pipe: after a message and after a prompt that end inside a line, and after a whole line.
set(PAIBAN_JOINED_CASES end_of_input_in_count_retry end_of_input_in_day_list
  end_of_input_at_start)

# Adds every case (the UTF-16 ones too) as PREFIX.NAME, the marked ones again as
# PREFIX.utf8_mark.NAME and the joined ones as PREFIX.joined_file.NAME and
# PREFIX.joined_pipe.NAME, run against PROGRAM with the test ENVIRONMENT given. A program
# built for Windows runs under CMAKE_CROSSCOMPILING_EMULATOR and writes CR LF.
function(paiban_add_byte_cases prefix program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ENVIRONMENT")
  # The emulator's command line stays one argument of the command, a list for run_case.cmake.
  string(REPLACE ";" "\\;" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set(run ${CMAKE_COMMAND} -DPROGRAM=${program} "-DEMULATOR=${emulator}")
  set(digest "")
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    list(APPEND run -DCRLF=ON)
    set(digest _CRLF)
  endif()
  set(cases ${PAIBAN_BYTE_CASES})
  while(cases)
    list(POP_FRONT cases name status)
    set(expected -DEXPECTED_STDOUT=${PAIBAN_CASES_DIR}/${name}.out)
    if(EXISTS ${PAIBAN_CASES_DIR}/${name}.err)
      list(APPEND expected -DEXPECTED_STDERR=${PAIBAN_CASES_DIR}/${name}.err)
    endif()
    if(EXISTS ${PAIBAN_CASES_DIR}/${name}.rest)
      list(APPEND expected -DEXPECTED_REST=${PAIBAN_CASES_DIR}/${name}.rest)
    endif()
    set(case_${name} -DINPUT=${PAIBAN_CASES_DIR}/${name}.in -DSTATUS=${status} ${expected})
    add_test(NAME ${prefix}.${name}
      COMMAND ${run} ${case_${name}}
              -DWORK=${CMAKE_BINARY_DIR}/e2e-work/${prefix}.${name} -P ${PAIBAN_RUN_CASE})
  endwhile()
  foreach(name IN LISTS PAIBAN_UTF16_CASES)
    add_test(NAME ${prefix}.${name}
      COMMAND ${run} -DINPUT=${PAIBAN_CASES_DIR}/${name}.in -DSTATUS=1
              -DEXPECTED_STDOUT=${PAIBAN_CASES_DIR}/utf16_input.out
              -DEXPECTED_STDERR=${PAIBAN_CASES_DIR}/utf16_input.err
              -DWORK=${CMAKE_BINARY_DIR}/e2e-work/${prefix}.${name} -P ${PAIBAN_RUN_CASE})
  endforeach()
  foreach(name IN LISTS PAIBAN_DIGEST_CASES)
    set(case_${name} -DINPUT=${PAIBAN_CASES_DIR}/${name}.in
        -DSTATUS=${PAIBAN_DIGEST_${name}_STATUS}
        -DSTDOUT_SIZE=${PAIBAN_DIGEST_${name}${digest}_SIZE}
        -DSTDOUT_SHA256=${PAIBAN_DIGEST_${name}${digest}_SHA256})
    add_test(NAME ${prefix}.${name}
      COMMAND ${run} ${case_${name}}
              -DWORK=${CMAKE_BINARY_DIR}/e2e-work/${prefix}.${name} -P ${PAIBAN_RUN_CASE})
  endforeach()
  foreach(name IN LISTS PAIBAN_MARKED_CASES)
    add_test(NAME ${prefix}.utf8_mark.${name}
      COMMAND ${run} ${case_${name}} -DUTF8_MARK=ON
              -DWORK=${CMAKE_BINARY_DIR}/e2e-work/${prefix}.utf8_mark.${name}
              -P ${PAIBAN_RUN_CASE})
  endforeach()
  # wine gives a Windows program that a POSIX shell starts a handle of its own for each of
  # the two descriptors, which Windows could never tell to be one: cmd's 2>&1 is tested by
  # pipe-feeder (tests/windows).
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    foreach(name IN LISTS PAIBAN_JOINED_CASES)
      foreach(joined IN ITEMS file pipe)
        add_test(NAME ${prefix}.joined_${joined}.${name}
          COMMAND ${run} ${case_${name}} -DJOINED=${joined}
                  -DWORK=${CMAKE_BINARY_DIR}/e2e-work/${prefix}.joined_${joined}.${name}
                  -P ${PAIBAN_RUN_CASE})
      endforeach()
    endforeach()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(FILTER tests INCLUDE REGEX "^${prefix}\\.")
  set_tests_properties(${tests} PROPERTIES TIMEOUT 120)
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
  if(arg_ENVIRONMENT)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
