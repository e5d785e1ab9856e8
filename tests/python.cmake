# The tests that show the program at a terminal or a console run Python scripts on a Python 3
# that has pyte, the terminal model (Debian: python3-pyte). The first python3 on PATH may lack
# it (a pyenv or a virtualenv ahead of the system's own), so the first one that has it is
# taken; -DPython3_EXECUTABLE=... names one outright.
if(NOT DEFINED CACHE{Python3_EXECUTABLE})
  string(REPLACE ":" ";" paiban_path "$ENV{PATH}")
  foreach(folder IN LISTS paiban_path)
    if(EXISTS "${folder}/python3")
      execute_process(COMMAND "${folder}/python3" -c "import pyte"
        RESULT_VARIABLE paiban_pyte_missing OUTPUT_QUIET ERROR_QUIET)
      if(paiban_pyte_missing EQUAL 0)
        set(Python3_EXECUTABLE "${folder}/python3" CACHE FILEPATH "A Python 3 that has pyte")
        break()
      endif()
    endif()
  endforeach()
endif()
# QUIET: the line below says what is missing, in the project's words.
find_package(Python3 COMPONENTS Interpreter QUIET)

set(paiban_pyte_found FALSE)
if(Python3_Interpreter_FOUND)
  execute_process(COMMAND "${Python3_EXECUTABLE}" -c "import pyte"
    RESULT_VARIABLE paiban_pyte_missing OUTPUT_QUIET ERROR_QUIET)
  if(paiban_pyte_missing EQUAL 0)
    set(paiban_pyte_found TRUE)
  endif()
endif()
if(NOT paiban_pyte_found)
  message(STATUS "No Python 3 with pyte (Debian: python3-pyte): the terminal tests fail until it is installed")
endif()

# Adds a test NAME that runs the Python script with the arguments given; without a Python 3
# that has pyte, a test NAME that fails and says what to install.
function(paiban_add_python_test name script)
  if(paiban_pyte_found)
    add_test(NAME ${name} COMMAND $<TARGET_FILE:Python3::Interpreter> ${script} ${ARGN})
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
      "-DTEXT=No Python 3 with pyte was found when this build was configured: install it (Debian: python3-pyte) or name one with -DPython3_EXECUTABLE=..., and configure again"
      -P ${PAIBAN_TESTS_DIR}/fail.cmake)
  endif()
endfunction()
