# Writes a text for Windows users, with CR LF line ends, as Notepad on older Windows needs:
#
#   cmake -DSOURCE=F -DOUTPUT=F [-DGROFF=G] [-DICONV=I] -P windows_text.cmake
#
# With GROFF, SOURCE is a manual page, set as plain text (no overstriking, no escapes), with
# what holds on Windows, for Notepad: no word hyphenated, rows not justified (the man macros
# take HY at every heading; groff 1.23 and later take AD too). With ICONV, the UTF-8 text is
# written as UTF-16 (little-endian, with a byte-order mark), which Notepad and `type` show
# right at every code page; a manual page is then set in UTF-8 as Chinese, from a copy with
# the break points between Chinese characters that the install gives it too.
cmake_minimum_required(VERSION 3.21)

if(GROFF)
  set(device -Tascii)
  set(page "${SOURCE}")
  if(ICONV)
    set(device -Kutf8 -Tutf8 -mzh)
    set(page "${OUTPUT}.1")
    include("${CMAKE_CURRENT_LIST_DIR}/chinese_break_points.cmake")
    paiban_add_break_points("${SOURCE}" "${page}")
  endif()
  execute_process(COMMAND "${GROFF}" -man ${device} -P-cbou -rwindows=1 -rHY=0 -dAD=l "${page}"
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(NOT page STREQUAL SOURCE)
    file(REMOVE "${page}")
  endif()
  if(failed)
    message(FATAL_ERROR "groff could not set ${SOURCE}")
  endif()
else()
  file(READ "${SOURCE}" text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(NOT ICONV)
  file(WRITE "${OUTPUT}" "${text}")
  return()
endif()
string(ASCII 239 187 191 byte_order_mark)  # U+FEFF in UTF-8
file(WRITE "${OUTPUT}.utf8" "${byte_order_mark}${text}")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t UTF-16LE INPUT_FILE "${OUTPUT}.utf8"
  OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUTPUT}.utf8")
if(failed)
  message(FATAL_ERROR "iconv could not write ${OUTPUT} as UTF-16")
endif()
