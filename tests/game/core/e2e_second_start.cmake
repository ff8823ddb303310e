# A level played a second time in one run starts as it did the first time
# (e2e_second_start_keys.txt): the level is launched, given up with Escape,
# launched again from the briefing. The frame taken as long after each launch
# is compared with its golden image, and the two must be equal: the control
# panel (the crew panels under the clock and the cash) and the view alike.
# Each start plays the level's ambience, and the pointer resting on the
# control panel after each launch never scrolls the view.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")
zarbo_e2e_run("${WORK}" "${CMAKE_CURRENT_LIST_DIR}/e2e_second_start_keys.txt" 18000 trace)
set(ambience "World: the day ambience Data\\\\SFX\\\\[^ ]+\\.wav plays")
set(steps
    "state LevelStart -> InGame" "${ambience}" "GameDisplay: screenshot dump0000\\.bmp"
    "Level end: Levels\\\\Desert\\\\1_Desert\\.lvl, end code 13 \\(failed\\)"
    "FrontEnd: screen 14 -> 6" "state LevelStart -> InGame" "${ambience}"
    "GameDisplay: screenshot dump0001\\.bmp")
zarbo_e2e_expect_steps("${trace}" "the level started twice" steps)
if(trace MATCHES "MainView: the pointer at [0-9]+, [0-9]+ scrolls the view")
  message(FATAL_ERROR "the pointer on the control panel scrolled the view:\n${trace}")
endif()

set(first "${WORK}/dump0000.bmp")
set(again "${WORK}/dump0001.bmp")
foreach(shot IN ITEMS "${first}" "${again}")
  if(NOT EXISTS "${shot}")
    message(FATAL_ERROR "the screenshot ${shot} was not written:\n${trace}")
  endif()
endforeach()
# The control panel: the bottom 120 rows, the first in the bottom-up file.
file(READ "${first}" firstPanel OFFSET 54 LIMIT 288000 HEX)
file(READ "${again}" againPanel OFFSET 54 LIMIT 288000 HEX)
if(NOT firstPanel STREQUAL againPanel)
  message(FATAL_ERROR "the second start draws the control panel otherwise than the first: ${first} against ${again}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first}" "${again}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the second start draws the level otherwise than the first: ${first} against ${again}")
endif()
zarbo_golden("${first}" second_start_first)
zarbo_golden("${again}" second_start_again)
