# The pistol, end to end (e2e_pistol_keys.txt): into the level, the crew
# member picks up the pistol lying on the sand south of the bank, readies it
# in its panel out of every officer's sight and shoots the east guard, who
# goes after it; with the pistol still ready, a click on the getaway car
# sends it to get in (no second shot); Escape gives the level up and the
# debriefing's quit button ends the game.
# Checked through the trace (each step in order: the pick-up order, the
# attack order with no officer chasing the armed crew member before it, the
# shot heard from the pistol, the shot guard chasing the shooter, the level's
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
    # The click on the guard (attack mode): the pistol's shot is heard.
    "Interface: order 1 posted \\(command mode 6\\)"
    "saved as frame30000\\.bmp"
    "Sound: object 5/5 plays \"Weapon\\.Beretta\""
    "saved as frame32000\\.bmp"
    # The click on the getaway car, the pistol ready: getting in, not an
    # attack (mode 6).
    "Interface: order 1 posted \\(command mode 4\\)"
    # The shot guard goes after the shooter.
    "Officer 9/1: chases 2/[0-9]+"
    "end code 13 \\(failed\\)"
    "state MissionFailed -> FrontEnd"
    "Front end: quit on screen"
    "GameApp: [0-9]+ frames drawn, ending in state 2")
zarbo_e2e_expect_steps("${trace}" "the pistol run" steps)
# Taken and readied unseen: no officer goes after the armed crew member
# before it is sent to shoot.
string(FIND "${trace}" "Interface: order 19 posted" pickAt)
string(FIND "${trace}" "Interface: order 1 posted (command mode 6)" attackAt)
math(EXPR between "${attackAt} - ${pickAt}")
string(SUBSTRING "${trace}" ${pickAt} ${between} readying)
if(readying MATCHES "Officer [0-9]+/[0-9]+: chases")
  message(FATAL_ERROR "an officer saw the pistol taken or readied:\n${readying}")
endif()
# One shot, from the pistol, and none before the attack order.
string(REGEX MATCHALL "plays \"Weapon\\.Beretta\"" shots "${trace}")
list(LENGTH shots count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the pistol was heard ${count} times, not once:\n${trace}")
endif()

# The guard hurt: its health bar over it (green, 106, 194, 57 as the screen
# keeps it, stored blue first), shown while the hurt lasts.
zarbo_pixel("${WORK}/frame32000.bmp" 215 221 bar)
if(NOT bar STREQUAL "39c26a")
  message(FATAL_ERROR "the hurt guard shows no health bar: ${bar}")
endif()
zarbo_golden("${WORK}/frame32000.bmp" pistol_guard_hurt)
