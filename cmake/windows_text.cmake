# Writes a text for Windows users, with CR LF line ends, as Notepad on older Windows needs:
#
#   cmake -DSOURCE=F -DOUTPUT=F [-DGROFF=G] -P windows_text.cmake
#
# With GROFF, SOURCE is a manual page, set as plain text (no overstriking, no escapes).
cmake_minimum_required(VERSION 3.21)

if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou "${SOURCE}"
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "groff could not set ${SOURCE}")
  endif()
else()
  file(READ "${SOURCE}" text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
