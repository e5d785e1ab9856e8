# Runs one end-to-end case and compares everything it left with what is expected:
#
#   cmake -DPROGRAM=P [-DEMULATOR=E] [-DCRLF=ON] -DINPUT=F -DSTATUS=N -DWORK=DIR
#         (-DEXPECTED_STDOUT=F | -DSTDOUT_SIZE=N -DSTDOUT_SHA256=H) [-DEXPECTED_STDERR=F]
#         -P run_case.cmake
#
# The program (under EMULATOR when set) reads INPUT as standard input; its standard output
# and error land in WORK. With CRLF its CR LF line ends are read as LF, for a host whose text
# files have them. Standard error must be empty unless EXPECTED_STDERR is given. A difference
# is shown as the first differing offset and the bytes around it in hex, since GBK is
# unreadable in a UTF-8 log.
cmake_minimum_required(VERSION 3.21)

file(MAKE_DIRECTORY "${WORK}")
set(out "${WORK}/stdout")
set(err "${WORK}/stderr")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}"
  INPUT_FILE "${INPUT}" OUTPUT_FILE "${out}" ERROR_FILE "${err}"
  RESULT_VARIABLE status)

if(CRLF)
  # GBK has no byte 0x0d or 0x0a inside a character, so a CR LF is always a line end.
  foreach(stream IN ITEMS "${out}" "${err}")
    file(READ "${stream}" bytes)
    string(REPLACE "\r\n" "\n" bytes "${bytes}")
    file(WRITE "${stream}" "${bytes}")
  endforeach()
endif()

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
  expect_same(stdout "${out}" "${EXPECTED_STDOUT}")
else()
  file(SIZE "${out}" size)
  file(SHA256 "${out}" digest)
  if(NOT size EQUAL STDOUT_SIZE OR NOT digest STREQUAL STDOUT_SHA256)
    message(SEND_ERROR "stdout is ${size} bytes with SHA-256 ${digest}, "
      "expected ${STDOUT_SIZE} bytes with ${STDOUT_SHA256}")
  endif()
endif()

if(NOT DEFINED EXPECTED_STDERR)
  set(EXPECTED_STDERR "${WORK}/nothing")
  file(WRITE "${EXPECTED_STDERR}" "")
endif()
expect_same(stderr "${err}" "${EXPECTED_STDERR}")
