# A crew member walks behind the bank (e2e_town_keys.txt): the frame saved
# on its way shows the bank's wall where it walks, its selection marks drawn
# over the wall, and is compared with its golden image.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")
zarbo_e2e_run("${WORK}" "${CMAKE_CURRENT_LIST_DIR}/e2e_town_keys.txt" 10000 trace)
set(steps
    "state LevelStart -> InGame"
    "Interface: order 10 posted, 1 crew members"
    "Interface: order 1 posted \\(command mode 1\\)")
zarbo_e2e_expect_steps("${trace}" "the walk behind the bank" steps)
set(frame "${WORK}/frame9500.bmp")
if(NOT EXISTS "${frame}")
  message(FATAL_ERROR "the frame behind the bank was not written:\n${trace}")
endif()
# Between the selection marks, where the crew member walks, the bank's shaded
# south wall (139, 117, 82 as the 16-bit screen keeps it, stored blue first).
zarbo_pixel("${frame}" 572 180 hidden)
if(NOT hidden STREQUAL "52758b")
  message(FATAL_ERROR "the bank's wall does not hide the crew member behind it: ${hidden}")
endif()
zarbo_golden("${frame}" town_behind_bank)
