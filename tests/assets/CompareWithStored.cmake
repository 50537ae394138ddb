# Runs assetgen into an empty scratch folder and compares what it wrote with the pictures
# stored in the source tree. Fails on any difference, on a picture assetgen no longer
# writes, and on one it writes that is not stored.
#   -DASSETGEN=<program> -DSTORED=<assets folder> -DSCRATCH=<scratch folder>
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${ASSETGEN} ${SCRATCH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "assetgen failed: ${status}")
endif()

file(GLOB generated RELATIVE ${SCRATCH} ${SCRATCH}/*)
file(GLOB stored RELATIVE ${STORED} ${STORED}/*.bmp ${STORED}/*.png)
if(NOT generated)
  message(FATAL_ERROR "assetgen wrote nothing into ${SCRATCH}")
endif()

set(problems "")
foreach(name IN LISTS generated)
  if(NOT EXISTS ${STORED}/${name})
    list(APPEND problems "${name}: written but not stored")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${STORED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND problems "${name}: differs from the stored file")
  endif()
endforeach()
foreach(name IN LISTS stored)
  if(NOT name IN_LIST generated)
    list(APPEND problems "${name}: stored but no longer written")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " report)
  message(FATAL_ERROR "The stored pictures do not match assetgen's output:\n  ${report}\n"
                      "Run the 'assets' build target to redraw them.")
endif()
list(LENGTH generated count)
message(STATUS "${count} pictures match")
