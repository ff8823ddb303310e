# Golden images for the end-to-end runs.
#
#   include(e2e_golden.cmake)
#   zarbo_golden(<screenshot .bmp> <name>)
#
# compares the screenshot byte for byte with the stored image
# tests/game/core/golden/<name>.bmp and fails the run when they differ, keeping
# the screenshot beside it in the run's folder as <name>.actual.bmp. Stored
# images change only on purpose: with ZARBO_UPDATE_GOLDEN=1 in the environment
# (for example `ZARBO_UPDATE_GOLDEN=1 scripts/test -R e2e`) the screenshot is
# stored as the new golden image instead, and the run says so.
set(ZARBO_GOLDEN_DIR "${CMAKE_CURRENT_LIST_DIR}/golden")

function(zarbo_golden dump name)
  set(golden "${ZARBO_GOLDEN_DIR}/${name}.bmp")
  if(NOT EXISTS "${dump}")
    message(FATAL_ERROR "golden image ${name}: the screenshot ${dump} was not written")
  endif()
  if("$ENV{ZARBO_UPDATE_GOLDEN}" STREQUAL "1")
    file(MAKE_DIRECTORY "${ZARBO_GOLDEN_DIR}")
    file(COPY_FILE "${dump}" "${golden}")
    message(STATUS "golden image ${name}: stored from ${dump}")
    return()
  endif()
  if(NOT EXISTS "${golden}")
    message(FATAL_ERROR "golden image ${name}: nothing stored at ${golden}; run with ZARBO_UPDATE_GOLDEN=1 to store ${dump}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${dump}" "${golden}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    get_filename_component(folder "${dump}" DIRECTORY)
    file(COPY_FILE "${dump}" "${folder}/${name}.actual.bmp")
    message(FATAL_ERROR "golden image ${name}: the screenshot differs from ${golden}; it is kept as ${folder}/${name}.actual.bmp")
  endif()
endfunction()
