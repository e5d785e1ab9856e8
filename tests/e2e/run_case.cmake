# Runs one end-to-end case and compares everything it left with what is expected:
#
#   cmake -DPROGRAM=P [-DEMULATOR=E] [-DCRLF=ON] -DINPUT=F [-DUTF8_MARK=ON] -DSTATUS=N
#         -DWORK=DIR (-DEXPECTED_STDOUT=F | -DSTDOUT_SIZE=N -DSTDOUT_SHA256=H)
#         [-DEXPECTED_STDERR=F] [-DEXPECTED_REST=F] [-DJOINED=file|pipe] -P run_case.cmake
#
# The program (under EMULATOR when set) reads INPUT as standard input, with UTF8_MARK the
# bytes EF BB BF in front of it, as an editor saves a file in UTF-8 with its mark; its
# standard output and error land in WORK. With JOINED, standard error goes where standard
# output goes (2>&1), into a file or through a pipe: the two must come as the expected output
# and then the expected error, which starts a line of its own. With CRLF the program writes
# CR LF line ends, as a host whose text files have them: the expected files are compared with each line feed made CR LF, and the
# program's bytes as they are, so that a line feed without its CR fails the case. Standard
# error must be empty unless EXPECTED_STDERR is given. With EXPECTED_REST, whatever reads
# the input file after the program must find those bytes there. The program may write a few
# times what is expected and no more: a build whose report never ends fails its case at once
# instead of filling the disk. A difference is shown as the first differing offset and the
# bytes around it in hex, since GBK is unreadable in a UTF-8 log.
cmake_minimum_required(VERSION 3.21)

file(MAKE_DIRECTORY "${WORK}")
set(out "${WORK}/stdout")
set(err "${WORK}/stderr")
set(rest "${WORK}/rest")
if(UTF8_MARK)
  execute_process(COMMAND sh -c "printf '\\357\\273\\277' && cat \"$1\"" mark "${INPUT}"
    OUTPUT_FILE "${WORK}/input" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not put the UTF-8 mark in front of ${INPUT}")
  endif()
  set(INPUT "${WORK}/input")
endif()
if(JOINED STREQUAL "file")
  set(run "\"$@\" >\"${out}\" 2>&1")
elseif(JOINED STREQUAL "pipe")
  set(run "{ \"$@\" 2>&1; echo $? >\"${WORK}/status\"; } | cat >\"${out}\"; (exit $(cat \"${WORK}/status\"))")
else()
  set(run "\"$@\" >\"${out}\" 2>\"${err}\"")
endif()
file(WRITE "${err}" "")
# The largest file the run may write: four times the largest expected, and under wine no less
# than 16 MiB, since a wine server that the run starts saves the registry (some 2 MB) under
# the same limit.
set(expected_size 0)
if(DEFINED STDOUT_SIZE)
  set(expected_size ${STDOUT_SIZE})
endif()
foreach(expected IN ITEMS EXPECTED_STDOUT EXPECTED_STDERR EXPECTED_REST)
  if(DEFINED ${expected})
    file(SIZE "${${expected}}" size)
    if(size GREATER expected_size)
      set(expected_size ${size})
    endif()
  endif()
endforeach()
math(EXPR limit "4 * ${expected_size} + 65536")
if(EMULATOR AND limit LESS 16777216)
  set(limit 16777216)
endif()
math(EXPR blocks "${limit} / 512")  # ulimit -f counts blocks of 512 bytes
# The input file is the program's and then, with the same file offset, cat's.
execute_process(COMMAND sh -c "ulimit -f ${blocks} 2>/dev/null; ${run}; status=$?; cat >\"${rest}\"; exit $status"
                        run-case ${EMULATOR} "${PROGRAM}"
  INPUT_FILE "${INPUT}" RESULT_VARIABLE status)
file(SIZE "${out}" out_size)
if(out_size GREATER_EQUAL limit)
  message(SEND_ERROR "stdout reached the limit of ${limit} bytes: the program wrote more than expected")
endif()
if(JOINED)
  file(READ "${EXPECTED_STDOUT}" joined)
  file(READ "${EXPECTED_STDERR}" error)
  if(NOT joined STREQUAL "" AND NOT joined MATCHES "\n$")
    string(APPEND joined "\n")
  endif()
  file(WRITE "${WORK}/joined" "${joined}${error}")
  set(EXPECTED_STDOUT "${WORK}/joined")
  unset(EXPECTED_STDERR CACHE)
  unset(EXPECTED_STDERR)
endif()

# Returns the expected file as the program writes it: with CR LF line ends under CRLF.
function(as_written expected result)
  if(NOT CRLF)
    set(${result} "${expected}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name "${expected}" NAME)
  file(READ "${expected}" bytes)
  string(REPLACE "\n" "\r\n" bytes "${bytes}")
  file(WRITE "${WORK}/expected-${name}" "${bytes}")
  set(${result} "${WORK}/expected-${name}" PARENT_SCOPE)
endfunction()

# Returns 24 bytes from offset on as spaced hex pairs.
function(hex_of file offset result)
  file(READ "${file}" bytes OFFSET ${offset} LIMIT 24 HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

function(expect_same what actual expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}" "${expected}"
    RESULT_VARIABLE different)
  if(NOT different)
    return()
  endif()
  file(SIZE "${actual}" actual_size)
  file(SIZE "${expected}" expected_size)
  # cmp says "differ: byte N" (from 1) or "EOF on F after byte N".
  execute_process(COMMAND cmp "${actual}" "${expected}" OUTPUT_VARIABLE where ERROR_VARIABLE where)
  set(at 0)
  if(where MATCHES "after byte ([0-9]+)")
    set(at ${CMAKE_MATCH_1})
  elseif(where MATCHES "byte ([0-9]+)")
    math(EXPR at "${CMAKE_MATCH_1} - 1")
  endif()
  set(from 0)
  if(at GREATER 8)
    math(EXPR from "${at} - 8")
  endif()
  hex_of("${actual}" ${from} actual_hex)
  hex_of("${expected}" ${from} expected_hex)
  message(SEND_ERROR "${what} differs at offset ${at} (actual ${actual_size} bytes, "
    "expected ${expected_size}); from offset ${from}:\n"
    "  actual    ${actual_hex}\n  expected  ${expected_hex}")
endfunction()

if(NOT "${status}" STREQUAL "${STATUS}")
  message(SEND_ERROR "exit status ${status}, expected ${STATUS}")
endif()

if(DEFINED EXPECTED_STDOUT)
  as_written("${EXPECTED_STDOUT}" expected_stdout)
  expect_same(stdout "${out}" "${expected_stdout}")
else()
  file(SIZE "${out}" size)
  file(SHA256 "${out}" digest)
  if(NOT size EQUAL STDOUT_SIZE OR NOT digest STREQUAL STDOUT_SHA256)
    message(SEND_ERROR "stdout is ${size} bytes with SHA-256 ${digest}, "
      "expected ${STDOUT_SIZE} bytes with ${STDOUT_SHA256}")
  endif()
endif()

if(DEFINED EXPECTED_STDERR)
  as_written("${EXPECTED_STDERR}" expected_stderr)
else()
  set(expected_stderr "${WORK}/nothing")
  file(WRITE "${expected_stderr}" "")
endif()
expect_same(stderr "${err}" "${expected_stderr}")

if(DEFINED EXPECTED_REST)
  expect_same("the input left unread" "${rest}" "${EXPECTED_REST}")
endif()
