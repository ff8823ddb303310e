# A run into the level that idles until the level's countdown runs out:
# "LEVEL FAILED", the debriefing with the level's group-2 text, quit
# (e2e_failed_keys.txt; checks in e2e_failed_checks.cmake), on a short
# countdown. The level starts
# at dusk, eight minutes before it turns dark, so that the town's lamps come
# on before the countdown runs out (the night frame). A second run of
# the same input saves the frame on the screen halfway through the level's
# end wait and the one just after its last frame, both showing "LEVEL
# FAILED", which are compared with their golden images. The first run's folder is kept for zarbo_e2e_failed_night.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")
set(keys "${CMAKE_CURRENT_LIST_DIR}/e2e_failed_keys.txt")
set(ZARBO_E2E_START "19:52")
# A countdown of 45 seconds (the level's own gives a person five minutes).
set(ZARBO_E2E_COUNTDOWN 900)
set(RUN "${WORK}/first")
zarbo_e2e_run("${RUN}" "${keys}" 58000 trace)
include("${CMAKE_CURRENT_LIST_DIR}/e2e_failed_checks.cmake")

zarbo_e2e_end_frames("${trace}" 13 "${WORK}/second" "${keys}" 58000 waitFrame lastFrame)
# The level is still on the screen there: the control panel's clock strip
# along the bottom (the display scales each 16-bit channel to its full 8-bit
# range: 312018).
foreach(frame "${waitFrame}" "${lastFrame}")
  zarbo_pixel("${frame}" 100 505 panelTop)
  if(NOT panelTop STREQUAL "312018")
    message(FATAL_ERROR "the level's end frame ${frame} does not show the level: ${panelTop}")
  endif()
endforeach()
zarbo_golden("${waitFrame}" failed_level_failed_wait)
zarbo_golden("${lastFrame}" failed_level_failed)
