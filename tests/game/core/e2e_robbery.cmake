# The robbery from the title to quitting, headless on generated content and
# driven by the input list e2e_robbery_keys.txt: into the level (new game,
# team selection, launch), the crew member selected with a dragged rectangle
# and walked by a click, the bank cased from the context menu (the right
# button held over it and released over the case option), left through the
# robbery panel's leave button (the suspicion the crew member raised shows
# over it), robbed from the context menu's rob option (the panel, open
# again, dragged off the bank's door), sent to the getaway car by a click on
# it (the pointer over it, about to get in, on a frame), "LEVEL COMPLETE",
# the debriefing with the level's map, name, the texts of group 1 and the
# objective marked done, its briefing, launch, the outro, the title, and its
# quit button ending the program.
# Checked through the exit code, the trace (each step and state change in
# order) and screenshots compared with the stored golden images of the
# robbery panel open, the crew member outside with its suspicion icon, its
# portrait over the bank's door while it robs the bank, the get-in pointer
# over the getaway car, a frame of the end
# wait and the level's last frame, both showing "LEVEL COMPLETE", and the
# debriefing.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")
set(keys "${CMAKE_CURRENT_LIST_DIR}/e2e_robbery_keys.txt")
# Far past the last input: only the quit button ends the run in time.
# A frame while the crew member robs the bank, the panel dragged off its door.
# And one with the pointer over the getaway car before the click: from 33.95 s
# on it is the doorway with its arrow going in (the click gets in), 25 ms
# into it here.
zarbo_e2e_run("${WORK}/first" "${keys}" 600000 trace "29000:frame" "33975:frame")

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
    "Interface: context menu opened on object 6/0"
    "Interface: order 1 posted on object 6/0 \\(code 5\\)"
    "Lockable 6/0: robbery started"
    # The front door's lock takes its base time (100 ticks) and 200 / the
    # crew member's locks skill (35) more: 105 ticks.
    "Lockable 6/0: lock broken after 105 ticks, its work time 105"
    "Lockable 6/0: robbed (in time|late), 50000 paid"
    # The click on the getaway car: getting in (4), not an attack (6).
    "Interface: order 1 posted \\(command mode 4\\)"
    "Map: the level's goals are met"
    "Interface: \"LEVEL COMPLETE\" shown"
    "state InGame -> MissionComplete"
    "end code 12 \\(complete\\)"
    "state MissionComplete -> FrontEnd"
    "Debriefing: string group 1: \"The bank is robbed: the job is done.\""
    "Debriefing: objective 1 \"Rob the bank.\" done"
    "state FrontEnd -> OutroMovie"
    "state OutroMovie -> FrontEnd"
    "Front end: quit on screen 1"
    "GameApp: [0-9]+ frames drawn, ending in state 2")
zarbo_e2e_expect_steps("${trace}" "the robbery run" steps)
if(trace MATCHES "MissionFailed")
  message(FATAL_ERROR "the level did not go as planned:\n${trace}")
endif()

# Screenshots: the robbery panel open while casing, the crew member outside
# after casing, the debriefing, the briefing and the title after the outro.
foreach(n RANGE 4)
  if(NOT EXISTS "${WORK}/first/dump000${n}.bmp")
    message(FATAL_ERROR "screenshot ${n} was not written:\n${trace}")
  endif()
endforeach()
zarbo_golden("${WORK}/first/dump0000.bmp" e2e_robbery_panel)
zarbo_golden("${WORK}/first/dump0001.bmp" e2e_suspicion)
zarbo_golden("${WORK}/first/dump0002.bmp" e2e_debriefing)
zarbo_golden("${WORK}/first/frame29000.bmp" e2e_robbery_worker)
zarbo_golden("${WORK}/first/frame33975.bmp" e2e_getaway_pointer)
# The title's background after the outro: its second band (80, 0, 175) at row
# 100, as the 16-bit screen keeps it, stored blue first.
zarbo_pixel("${WORK}/first/dump0004.bmp" 400 100 titleBand)
if(NOT titleBand STREQUAL "a80050")
  message(FATAL_ERROR "the title is not back after the outro: ${titleBand}")
endif()

# "LEVEL COMPLETE" shows over the town while the level ends: a second run of
# the same input saves the frame on the screen halfway through the end wait
# and the one just after the level's last frame.
zarbo_e2e_end_frames("${trace}" 12 "${WORK}/second" "${keys}" 600000 waitFrame lastFrame)
zarbo_golden("${waitFrame}" e2e_level_complete_wait)
zarbo_golden("${lastFrame}" e2e_level_complete)
