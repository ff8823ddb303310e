# The robbery from the title to quitting, headless on generated content and
# driven by the input list e2e_robbery_keys.txt: into the level (new game,
# team selection, launch), the crew member selected with a dragged rectangle
# and walked by a click, the bank cased from the context menu (the right
# button held over it and released over the case option), robbed from the
# robbery panel's Zarbo button, "LEVEL COMPLETE", the debriefing with the
# texts of group 1 and the objective marked done, its briefing, launch, the
# outro, the title, and its quit button ending the program.
# Checked through the exit code, the trace (each step and state change in
# order) and screenshots compared with the stored golden images of the
# robbery panel open, the level complete and the debriefing.
include(${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CONTENT_TOOL}" "${WORK}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the content tool failed: ${result}")
endif()
set(ENV{ZARBO_BACKEND} headless)
set(ENV{ZARBO_CONTENT} "${WORK}")
set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
set(ENV{ZARBO_TRACE} 1)
# Far past the last input: only the quit button ends the run in time.
set(ENV{ZARBO_HEADLESS_MS} 600000)
set(ENV{ZARBO_HEADLESS_KEYS} "@${CMAKE_CURRENT_LIST_DIR}/e2e_robbery_keys.txt")
execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE trace TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zarbo ended with ${result}:\n${trace}")
endif()

# The steps in their order, each a line of the trace.
set(steps
    "state LevelStart -> InGame"
    "Interface: order 10 posted, 1 crew members"
    "Interface: order 1 posted \\(command mode 1\\)"
    "Interface: context menu opened on object 6/0"
    "Interface: order 1 posted on object 6/0 \\(code 4\\)"
    "Lockable 6/0: casing started"
    "Interface: robbery panel opened on object 6/0"
    "Lockable 6/0: casing finished, 0 locks unsolved"
    "Interface: order 1 posted on object 6/0 \\(code 5\\)"
    "Lockable 6/0: robbery started"
    # The front door's lock takes its base time (100 ticks) and 200 / the
    # crew member's locks skill (35) more: 105 ticks.
    "Lockable 6/0: lock broken after 105 ticks, its work time 105"
    "Lockable 6/0: robbed (in time|late), 50000 paid"
    # The caption shows in the frame that leaves the level.
    "Interface: \"LEVEL COMPLETE\" shown"
    "state InGame -> MissionComplete"
    "end code 12 \\(complete\\)"
    "state MissionComplete -> FrontEnd"
    "Debriefing: string group 1: \"A clean job: the money is ours.\""
    "Debriefing: objective 1 \"Rob the bank.\" done"
    "state FrontEnd -> OutroMovie"
    "state OutroMovie -> FrontEnd"
    "Front end: quit on screen 1"
    "GameApp: [0-9]+ frames drawn, ending in state 2")
set(rest "${trace}")
foreach(step IN LISTS steps)
  string(REGEX MATCH "${step}.*" after "${rest}")
  if(after STREQUAL "")
    message(FATAL_ERROR "the run did not go on with \"${step}\":\n${trace}")
  endif()
  string(REGEX REPLACE "^${step}" "" rest "${after}")
endforeach()
if(trace MATCHES "MissionFailed")
  message(FATAL_ERROR "the level did not go as planned:\n${trace}")
endif()

# Screenshots: the robbery panel open while casing, the level completing
# (robbed, the panel closed), the debriefing, the briefing and the title after
# the outro. (A screenshot shows the frame before the last one presented, so
# the caption's single frame, presented as the level is left, is checked
# through the trace.)
foreach(n RANGE 4)
  if(NOT EXISTS "${WORK}/dump000${n}.bmp")
    message(FATAL_ERROR "screenshot ${n} was not written:\n${trace}")
  endif()
endforeach()
zarbo_golden("${WORK}/dump0000.bmp" e2e_robbery_panel)
zarbo_golden("${WORK}/dump0001.bmp" e2e_level_complete)
zarbo_golden("${WORK}/dump0002.bmp" e2e_debriefing)
# The title's background after the outro: its second band (80, 0, 175) at row
# 100, as the 16-bit screen keeps it, stored blue first.
macro(pixel_at dump x y out)
  math(EXPR offset "54 + (599 - ${y}) * 2400 + 3 * ${x}")
  file(READ "${WORK}/${dump}.bmp" ${out} OFFSET ${offset} LIMIT 3 HEX)
endmacro()
pixel_at(dump0004 400 100 titleBand)
if(NOT titleBand STREQUAL "a80050")
  message(FATAL_ERROR "the title is not back after the outro: ${titleBand}")
endif()
