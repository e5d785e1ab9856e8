# The uninstall removes what the last install of a build put there, whatever was packaged
# or installed before it, and the folders that install made, but no folder that was there
# before and nothing that is not its own:
#
#   cmake -DSOURCE=DIR -DWORK=DIR -DGENERATOR=G -DCXX=C -P install_uninstall.cmake
#
# A build of its own in WORK, so that the build the tests belong to keeps its own manifest.
cmake_minimum_required(VERSION 3.21)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
endfunction()

# Every file and folder under FOLDER, relative to it, sorted.
function(tree folder result)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  list(SORT entries)
  set(${result} "${entries}" PARENT_SCOPE)
endfunction()

function(expect_tree folder expected)
  tree("${folder}" entries)
  list(SORT expected)
  if(NOT entries STREQUAL expected)
    list(JOIN entries "\n  " entries)
    list(JOIN expected "\n  " expected)
    message(FATAL_ERROR "${folder} holds\n  ${entries}\nand should hold\n  ${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(build "${WORK}/build")
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${build}" -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX}
  -DBUILD_TESTING=OFF)
run(${CMAKE_COMMAND} --build "${build}" --target paiban)

# The first prefix: a whole install, which nothing below may touch.
run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK}/first")
set(installed
  bin bin/paiban share share/doc share/doc/paiban share/doc/paiban/README.md
  share/doc/paiban/README.zh-CN.md share/doc/paiban/changelog.gz share/doc/paiban/copyright
  share/man share/man/man1 share/man/man1/paiban.1.gz share/man/zh_CN share/man/zh_CN/man1
  share/man/zh_CN/man1/paiban.1.gz)
expect_tree("${WORK}/first" "${installed}")

# Packaging installs into a staging folder, and writes install_manifest.txt for it.
run(${CMAKE_COMMAND} -E chdir "${build}" cpack -G TGZ)

# The second prefix has a folder and a file of someone else's in the install's way; it is
# installed into twice, as after a rebuild.
file(MAKE_DIRECTORY "${WORK}/second/share/man/man1")
file(WRITE "${WORK}/second/share/man/man1/other.1" ".TH OTHER 1\n")
run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK}/second")
run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK}/second")
run(${CMAKE_COMMAND} --build "${build}" --target uninstall)
expect_tree("${WORK}/second" "share;share/man;share/man/man1;share/man/man1/other.1")
expect_tree("${WORK}/first" "${installed}")

# A prefix whose folders the install makes all of, down from one that did not exist.
run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK}/third/deeper")
run(${CMAKE_COMMAND} --build "${build}" --target uninstall)
if(EXISTS "${WORK}/third")
  message(FATAL_ERROR "the uninstall left ${WORK}/third")
endif()
# Once more, with nothing installed since: nothing to do, and no failure.
run(${CMAKE_COMMAND} --build "${build}" --target uninstall)
expect_tree("${WORK}/first" "${installed}")
file(REMOVE_RECURSE "${WORK}")
