# Runs every end-to-end run registered in a build tree against that tree's own
# program and content tool:
#
#   cmake -DBUILD=<build dir> [-DJOBS=<n>] -P cmake/e2e_runs.cmake
#
# An end-to-end run is a CTest entry that runs a CMake script (-P) with the
# program given as -DZARBO=...; the runs compare their screenshots with the
# stored golden images, so a build made with another compiler (the `clang`
# preset, which builds only the program and the content tool) shows here that
# it draws the same frames. New runs are picked up as they are registered.
if(NOT BUILD)
  message(FATAL_ERROR "usage: cmake -DBUILD=<build dir> [-DJOBS=<n>] -P e2e_runs.cmake")
endif()
if(NOT JOBS)
  set(JOBS 2)
endif()

execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD}" --show-only=json-v1
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "e2e runs: ctest could not list the tests of ${BUILD}")
endif()

set(names "")
string(JSON count LENGTH "${listing}" tests)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${listing}" tests ${i} name)
    string(JSON args ERROR_VARIABLE no_command LENGTH "${listing}" tests ${i} command)
    if(no_command OR args EQUAL 0)
      continue()
    endif()
    set(program FALSE)
    set(script FALSE)
    math(EXPR arg_last "${args} - 1")
    foreach(j RANGE ${arg_last})
      string(JSON arg GET "${listing}" tests ${i} command ${j})
      if(arg MATCHES "^-DZARBO=")
        set(program TRUE)
      elseif(arg STREQUAL "-P")
        set(script TRUE)
      endif()
    endforeach()
    if(program AND script)
      string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" name "${name}")
      list(APPEND names "${name}")
    endif()
  endforeach()
endif()
if(NOT names)
  message(FATAL_ERROR "e2e runs: no end-to-end run is registered in ${BUILD}")
endif()

list(JOIN names "|" pattern)
list(LENGTH names runs)
message(STATUS "e2e runs: ${runs} in ${BUILD}")
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD}" --output-on-failure -j ${JOBS} -R "^(${pattern})$"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "e2e runs: a run failed in ${BUILD}")
endif()
