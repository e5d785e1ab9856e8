# Compresses a file as Debian packages want it: gzip's best, with no name or time stored.
#
#   cmake -DGZIP=G -DSOURCE=F -DOUTPUT=F -P gzip.cmake
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND "${GZIP}" -9 -n -c "${SOURCE}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${SOURCE}")
endif()
