# The level played as a person plays it, headless on generated content: the
# mouse glides from point to point and clicks seconds apart, from the title
# through the briefing, the team and the equip screen (the shop's first item
# bought), into the level, where the crew member is selected with a dragged
# frame and walked to the recruit waiting on the sand, whose offer is paid in
# the dialog panel (she joins the crew: the hire); he cases the bank from the
# context menu (the robbery panel opens) and leaves; both are selected with a
# frame and walked behind the bank, whose wall hides them; the recruit alone
# (he is clicked out of the selection) robs it (the robbery panel opens again
# and the lock work sounds); the robbery outlasts its time and the bank's
# alarm rings, the police and a guard answer it, and while they come a click
# on the getaway car sends each of the two to it: the recruit gets in, and
# the level is complete as the first crew member comes up to it (the message
# log opened on the bank's opening message on the way); the debriefing shows.
# Checked through the trace (each step in order), golden images of the moments
# that matter, and the captured sound: the answer to the walk order, the lock
# work and the alarm are each found in the capture at the time the trace
# gives (find_sound), one check per sound.
# Expects ZARBO, CONTENT_TOOL, FIND_SOUND and WORK.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")

# ---- where the person clicks -----------------------------------------------------------------
# One row per thing done: "<ms> <what> <x> <y> [<x2> <y2>]", in screen
# pixels of the 800 x 600 picture, the time being when the button goes down
# (the pointer glides there over the second before). What:
#   move       only the glide to (x, y)
#   click      the left button at (x, y)
#   drag       the left button held from (x, y) to (x2, y2) (a selection frame)
#   menu       the right button held at (x, y) and let go over (x2, y2)
#   frame      the frame on the screen saved as frame<ms>.bmp (no x, y)
# Change the level rows when the town changes: they follow the crew member
# from where the level starts (the camera looks at it) to the bank.
set(person_rows
    # The intro movie plays out by itself; the title, then New Game.
    "3000 click 40 500"
    # The briefing (its voice plays), then Team.
    "6000 click 30 500"
    # The team screen, its first recruit chosen; then the equip screen.
    "8500 click 38 500"
    # The shop's first item dragged onto the recruit's second item cell.
    "11000 drag 566 119 215 135"
    "12500 frame"
    # Launch: the loading screen, then the level.
    "14000 click 240 500"
    # The hand leaves the bottom edge, where the pointer would scroll the view.
    "14900 move 400 250"
    # The crew member selected with a frame dragged round it ...
    "18000 drag 340 190 460 300"
    # ... and sent west along the sand towards the recruit waiting there.
    "21500 click 250 213"
    "23500 frame"
    # Near her, she offers to join for $150 in the dialog panel: paid with
    # its pay button (the second), and the panel closed.
    "26000 frame"
    "27000 click 338 256"
    "29000 click 452 152"
    # The right button held over the bank's roof, let go over Case: the
    # first crew member cases it alone (the robbery panel opens).
    "31500 menu 672 232 648 232"
    "45000 frame"
    # Cased: the robbery panel's leave button brings him out.
    "50000 click 539 192"
    # Both selected with a frame and sent behind the bank, whose wall hides
    # them on the way (the parked car at the right edge).
    "52500 drag 150 140 620 320"
    "55000 click 767 95"
    "58500 frame"
    # The first crew member clicked out of the selection: the recruit alone
    # robs the bank (the right button over it again, let go over Rob).
    "66000 click 767 52"
    "67500 menu 672 232 696 232"
    # The alarm has rung and the bank is robbed: a click on the getaway car
    # (at the right edge) sends the recruit (still selected) out of the bank
    # and into it; then the first crew member, clicked alone, follows her
    # the same way while the police come.
    "81000 click 775 410"
    "83000 click 767 52"
    "84500 click 775 410"
    # The message log's list button (MSG): the bank's opening message,
    # posted when it opened, shows in the log from now on. The hand leaves
    # the control panel at once: the view scrolls while the pointer is
    # below it.
    "85500 click 646 540"
    "86500 move 400 250"
    "92000 frame")
# The alarm's frame and the debriefing are taken from the trace's times.
set(person_ms 105000)

# ---- the input list from the rows --------------------------------------------------------------
set(keys "")
set(px 400)
set(py 300)
# The pointer glides from (px, py) to (x, y) in eight steps over the 800 ms
# before `at`, as a hand moves a mouse.
function(person_glide at x y)
  set(out "${keys}")
  foreach(step RANGE 1 8)
    math(EXPR t "${at} - 800 + ${step} * 100 - 100")
    math(EXPR gx "${px} + (${x} - ${px}) * ${step} / 8")
    math(EXPR gy "${py} + (${y} - ${py}) * ${step} / 8")
    string(APPEND out "${t}:move:${gx}:${gy}\n")
  endforeach()
  set(keys "${out}" PARENT_SCOPE)
  set(px ${x} PARENT_SCOPE)
  set(py ${y} PARENT_SCOPE)
endfunction()
foreach(row IN LISTS person_rows)
  string(REGEX REPLACE " +" ";" row "${row}")
  list(GET row 0 at)
  list(GET row 1 what)
  if(what STREQUAL "frame")
    string(APPEND keys "${at}:frame\n")
    continue()
  endif()
  list(GET row 2 x)
  list(GET row 3 y)
  person_glide(${at} ${x} ${y})
  if(what STREQUAL "click")
    string(APPEND keys "${at}:click\n")
  elseif(NOT what STREQUAL "move")
    list(GET row 4 x2)
    list(GET row 5 y2)
    set(button "")
    if(what STREQUAL "menu")
      set(button ":1")
    endif()
    string(APPEND keys "${at}:press${button}\n")
    math(EXPR release "${at} + 900")
    person_glide(${release} ${x2} ${y2})
    string(APPEND keys "${release}:release${button}\n")
  endif()
endforeach()
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/person_keys.txt" "${keys}")

# ---- the run ---------------------------------------------------------------------------------------
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/run/capture.wav")
zarbo_e2e_run("${WORK}/run" "${WORK}/person_keys.txt" ${person_ms} trace)

set(steps
    "FrontEnd: [^\n]* bought for"
    "state FrontEnd -> NewLevel"
    "state LevelStart -> InGame"
    "Interface: order 10 posted, 1 crew members"
    "Interface: order 1 posted \\(command mode 1\\)"
    # The recruit's offer, paid: her answer.
    "Interface: offer 12293 at 150 posted"
    "Interface: message 12294 \\(kind 1\\) posted"
    "Interface: order 1 posted on object 6/0 \\(code 4\\)"
    "Lockable 6/0: casing started"
    "Interface: robbery panel opened on object 6/0"
    "Lockable 6/0: casing finished"
    # A crew of two, walked behind the bank; one of them robs it.
    "Interface: order 10 posted, 2 crew members"
    "Interface: order 1 posted \\(command mode 1\\)"
    "Interface: order 8 posted"
    "Interface: order 1 posted on object 6/0 \\(code 5\\)"
    "Lockable 6/0: robbery started"
    "Sound: object 12/[0-9]+ plays \"IG.Alarm.Bank.02\""
    "Lockable 6/0: robbed late"
    # The alarm calls the police and both guards, who come while the crew
    # walks to the car, to the alarm or after the crew member they find there.
    "Officer 7/[0-9]+: answers the alarm of 6/0"
    "Officer 9/0: answers the alarm of 6/0"
    "Officer 9/1: answers the alarm of 6/0"
    # A click on the getaway car: getting in.
    "Interface: order 1 posted \\(command mode 4\\)"
    "Officer [0-9]+/[0-9]+: (at the alarm of 6/0|chases 2/[0-9]+)"
    "Map: the level's goals are met"
    "Interface: \"LEVEL COMPLETE\" shown"
    "state InGame -> MissionComplete"
    "Debriefing: objective 1 \"Rob the bank.\" done")
zarbo_e2e_expect_steps("${trace}" "the person's run" steps)

# ---- the sounds, each where the trace says it started -------------------------------------------
# find_sound gives the start (ms) near the traced time where the capture
# matches the sound best and how well (correlation x 1000). The sound must
# be found within a frame of its traced start, clearly (at least 0.3), and
# at least three times as clearly as anywhere in the second and a half
# before it.
if(NOT trace MATCHES "Headless sound: the output opens at ([0-9]+) ms")
  message(FATAL_ERROR "the sound output did not open:\n${trace}")
endif()
set(opened ${CMAKE_MATCH_1})
# The capture holds the sound mixed from the moment the output opened, all of
# it up to an hour: it starts where the sound mixed in all, less what was
# kept, began (where the output opened, for a run of this length).
if(NOT trace MATCHES "audio capture of ([0-9]+) frames")
  message(FATAL_ERROR "the run reported no audio capture:\n${trace}")
endif()
set(mixed ${CMAKE_MATCH_1})
file(SIZE "${WORK}/run/capture.wav" captureBytes)
math(EXPR captureStart "${opened} + (${mixed} - (${captureBytes} - 44) / 4) * 1000 / 44100")
function(person_expect_sound what file at length)
  set(capture "${WORK}/run/capture.wav")
  math(EXPR from "${at} - 20")
  math(EXPR to "${at} + 60")
  execute_process(COMMAND "${FIND_SOUND}" "${capture}" "${WORK}/run/${file}" ${captureStart} ${from} ${to} ${length}
                  OUTPUT_VARIABLE found RESULT_VARIABLE result)
  math(EXPR from "${at} - 1500 - ${length}")
  math(EXPR to "${at} - 100 - ${length}")
  execute_process(COMMAND "${FIND_SOUND}" "${capture}" "${WORK}/run/${file}" ${captureStart} ${from} ${to} ${length}
                  OUTPUT_VARIABLE before RESULT_VARIABLE resultBefore)
  if(NOT result EQUAL 0 OR NOT resultBefore EQUAL 0)
    message(FATAL_ERROR "${what}: find_sound failed on ${file}")
  endif()
  string(REGEX MATCH "^([0-9]+) (-?[0-9]+)" _ "${found}")
  set(foundAt ${CMAKE_MATCH_1})
  set(score ${CMAKE_MATCH_2})
  string(REGEX MATCH "^([0-9]+) (-?[0-9]+)" _ "${before}")
  set(scoreBefore ${CMAKE_MATCH_2})
  math(EXPR late "${foundAt} - ${at}")
  message(STATUS "${what} (${file}): traced at ${at} ms, found at ${foundAt} ms with ${score}/1000; "
                 "before it at most ${scoreBefore}/1000")
  if(score LESS 300)
    message(FATAL_ERROR "${what}: ${file} is not in the capture at ${at} ms (best ${score}/1000 at ${foundAt} ms)")
  endif()
  if(late LESS -10 OR late GREATER 50)
    message(FATAL_ERROR "${what}: ${file} starts at ${foundAt} ms in the capture, traced at ${at} ms")
  endif()
  math(EXPR third "${score} / 3")
  if(scoreBefore GREATER third)
    message(FATAL_ERROR "${what}: ${file} is as clear before it started (${scoreBefore}/1000) as at ${at} ms")
  endif()
endfunction()

# Walking: there is no footstep sound; what a walk order sounds like is the
# crew member's spoken answer to it.
# The order that sends both behind the bank (with the whole crew selected
# one of them always answers).
if(NOT trace MATCHES "posted, 2 crew members\n(Sound: [^\n]*\n)*Interface: order 1 posted \\(command mode 1\\)\nSound: object 2/[0-9]+ plays \"([A-Za-z0-9.]+)\" \\([^)]*\\) at ([0-9]+) ms")
  message(FATAL_ERROR "the walk order was not answered:\n${trace}")
endif()
person_expect_sound("the walk order's answer" "Data/VO/${CMAKE_MATCH_2}.wav" ${CMAKE_MATCH_3} 400)
# The lock work: the bank's sound when the robbery panel opens on the robbery.
if(NOT trace MATCHES "robbery started\nInterface: robbery panel opened on object 6/0\nSound: object 6/0 plays \"Building.Bank\" \\([^)]*\\) at ([0-9]+) ms")
  message(FATAL_ERROR "the robbery's lock work did not sound:\n${trace}")
endif()
person_expect_sound("the lock work" "Data/SFX/Building.Bank.wav" ${CMAKE_MATCH_1} 1500)
# The alarm: the bank's alarm icon's siren.
if(NOT trace MATCHES "Sound: object 12/[0-9]+ plays \"IG.Alarm.Bank.02\" \\([^)]*\\) at ([0-9]+) ms")
  message(FATAL_ERROR "the alarm did not sound:\n${trace}")
endif()
set(alarmAt ${CMAKE_MATCH_1})
person_expect_sound("the alarm" "Data/SFX/IG.Alarm.Bank.02.wav" ${alarmAt} 400)

# ---- the pictures ------------------------------------------------------------------------------------
# The equip screen after the purchase, the crew member walking, the
# recruit's offer, the robbery panel while casing, the two behind the bank
# (one hidden by its wall, the other walking; the parked car at the edge),
# the police come up while the recruit sits in the getaway car (her portrait
# over it) and the first crew member is on his way to it (the message log
# showing the bank's message); then, from
# the trace's times, a frame while the alarm rings and the debriefing, taken
# in a second run of the same input.
zarbo_golden("${WORK}/run/frame12500.bmp" person_equip)
zarbo_golden("${WORK}/run/frame23500.bmp" person_walk)
zarbo_golden("${WORK}/run/frame26000.bmp" person_offer)
zarbo_golden("${WORK}/run/frame45000.bmp" person_casing)
zarbo_golden("${WORK}/run/frame58500.bmp" person_behind)
zarbo_golden("${WORK}/run/frame92000.bmp" person_police)
if(NOT trace MATCHES "InGame: the level has ended with code 12; its last frame at ([0-9]+) ms")
  message(FATAL_ERROR "the level's end was not traced:\n${trace}")
endif()
set(last ${CMAKE_MATCH_1})
math(EXPR alarmFrame "${alarmAt} + 100")
if(NOT alarmFrame LESS last)
  set(alarmFrame ${last})
endif()
math(EXPR debriefFrame "${last} + 6000")
if(debriefFrame GREATER person_ms)
  message(FATAL_ERROR "the debriefing comes too late for the run's ${person_ms} ms: ${debriefFrame} ms")
endif()
zarbo_e2e_run("${WORK}/second" "${WORK}/person_keys.txt" ${person_ms} second "${alarmFrame}:frame"
              "${debriefFrame}:frame")
zarbo_golden("${WORK}/second/frame${alarmFrame}.bmp" person_alarm)
zarbo_golden("${WORK}/second/frame${debriefFrame}.bmp" person_debriefing)
