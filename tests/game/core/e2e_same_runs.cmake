# Two headless runs of one scripted path give the same frames and the same
# sound: every screenshot byte for byte and the checksum of all the audio
# mixed on the virtual clock.
#   -DKEYS=<input list file> -DMS=<run length> -DCHECKS=<checks of one run>
# CHECKS is included after each run with RUN (its folder) and trace set, so
# that each run is also the path it should be.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
foreach(name a b)
  set(RUN "${WORK}/${name}")
  zarbo_e2e_run("${RUN}" "${KEYS}" ${MS} trace)
  include("${CHECKS}")
  if(NOT trace MATCHES "zarbo: audio capture of ([0-9]+) frames, checksum ([0-9a-f]+)")
    message(FATAL_ERROR "run ${name} reported no audio checksum:\n${trace}")
  endif()
  set(audio_${name} "${CMAKE_MATCH_1} frames, checksum ${CMAKE_MATCH_2}")
  file(GLOB shots_${name} RELATIVE "${RUN}" "${RUN}/dump*.bmp")
  list(SORT shots_${name})
endforeach()
if(NOT audio_a STREQUAL audio_b)
  message(FATAL_ERROR "the two runs mixed different sound: ${audio_a}; ${audio_b}")
endif()
if(NOT shots_a STREQUAL shots_b OR shots_a STREQUAL "")
  message(FATAL_ERROR "the two runs took different screenshots: ${shots_a}; ${shots_b}")
endif()
foreach(shot IN LISTS shots_a)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/a/${shot}" "${WORK}/b/${shot}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the screenshot ${shot} differs between the two runs")
  endif()
endforeach()
list(LENGTH shots_a count)
message(STATUS "two runs: ${count} equal screenshots, audio ${audio_a}")
