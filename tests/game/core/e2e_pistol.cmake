# The pistol, end to end (e2e_pistol_keys.txt): into the level, the crew
# member picks up the pistol lying in the police station's yard, readies it
# in its panel and shoots the east guard; the drawn pistol brings the police
# after it and the shot the guard; Escape gives the level up and the
# debriefing's quit button ends the game.
# Checked through the trace (each step in order: the pick-up order, the
# police officer chasing the armed crew member, the attack order, the shot
# heard from the pistol, the shot guard chasing the shooter, the level's
# end) and a frame while the guard is hurt, its health bar over it, compared
# with its golden image.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")
# Far past the last input: only the quit button ends the run in time.
zarbo_e2e_run("${WORK}" "${CMAKE_CURRENT_LIST_DIR}/e2e_pistol_keys.txt" 600000 trace "30000:frame"
              "32000:frame")
set(steps
    "state LevelStart -> InGame"
    "Interface: order 10 posted, 1 crew members"
    # The click on the pistol (pick-up mode).
    "Interface: order 19 posted \\(command mode 3\\)"
    # Readied, the pistol makes the crew member's heat: the officer on the
    # beat chases it.
    "Officer 7/[0-9]+: chases 2/[0-9]+"
    # The click on the guard (attack mode): the pistol's shot is heard.
    "Interface: order 1 posted \\(command mode 6\\)"
    "saved as frame30000\\.bmp"
    "Sound: object 5/5 plays \"Weapon\\.Beretta\""
    "saved as frame32000\\.bmp"
    # The shot guard goes after the shooter.
    "Officer 9/1: chases 2/[0-9]+"
    "end code 13 \\(failed\\)"
    "state MissionFailed -> FrontEnd"
    "Front end: quit on screen"
    "GameApp: [0-9]+ frames drawn, ending in state 2")
zarbo_e2e_expect_steps("${trace}" "the pistol run" steps)
# One shot, from the pistol, and none before the attack order.
string(REGEX MATCHALL "plays \"Weapon\\.Beretta\"" shots "${trace}")
list(LENGTH shots count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the pistol was heard ${count} times, not once:\n${trace}")
endif()

# The guard hurt: its health bar over it (green, 106, 194, 57 as the screen
# keeps it, stored blue first), shown while the hurt lasts.
zarbo_pixel("${WORK}/frame32000.bmp" 572 320 bar)
if(NOT bar STREQUAL "39c26a")
  message(FATAL_ERROR "the hurt guard shows no health bar: ${bar}")
endif()
zarbo_golden("${WORK}/frame32000.bmp" pistol_guard_hurt)
