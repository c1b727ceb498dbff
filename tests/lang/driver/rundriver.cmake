# Runs the evaluation driver on a program file, by name and on standard
# input, and compares its output with the expected message line. LIMITS
# lists address-space limits (KiB) to run it under as well: the node store
# reserves less, or nothing, when it may not map what it asks for. With
# LIMITEDONLY set, the program is run under those limits alone (one that
# grows until the memory budget stops it, which unlimited is half the
# machine's memory).
file(READ ${SOURCE}/program.out want)
if(NOT LIMITEDONLY)
  execute_process(COMMAND ${DRIVER} ${SOURCE}/program.txt OUTPUT_VARIABLE got RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT got STREQUAL want)
    message(FATAL_ERROR "by name: status ${status}, output [${got}], expected [${want}]")
  endif()
  execute_process(COMMAND ${DRIVER} INPUT_FILE ${SOURCE}/program.txt OUTPUT_VARIABLE got RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT got STREQUAL want)
    message(FATAL_ERROR "on standard input: status ${status}, output [${got}], expected [${want}]")
  endif()
endif()
foreach(limit IN LISTS LIMITS)
  execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$1\"" ${DRIVER} ${SOURCE}/program.txt
                  OUTPUT_VARIABLE got RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT got STREQUAL want)
    message(FATAL_ERROR "under ulimit -v ${limit}: status ${status}, output [${got}], expected [${want}]")
  endif()
endforeach()
