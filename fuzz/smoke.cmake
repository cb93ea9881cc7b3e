# A short run of one fuzz target: a fresh working corpus from its seeds, SECONDS of fuzzing, and
# a failure with the fuzzer's report if it found a crash, a hang, a leak or a broken property.
#   cmake -DFUZZER=... -DSOURCE=<source root> -DSEEDS=glob,glob -DWORK=dir -DSECONDS=n -DMAX_LEN=n -DDICT=file -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
string(REPLACE "," ";" globs "${SEEDS}")
foreach(glob ${globs})
  if(glob)
    file(GLOB files ${SOURCE}/${glob})
    file(COPY ${files} DESTINATION ${WORK}/corpus)
  endif()
endforeach()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -max_len=${MAX_LEN}
          -dict=${DICT} -artifact_prefix=${WORK}/ -print_final_stats=1 ${WORK}/corpus
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${rc}); the input is in ${WORK}:\n${err}")
endif()
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${err}")
message(STATUS "${runs}")
