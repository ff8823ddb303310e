# The robbery played in a real X window: the program on the sdl backend under
# Xvfb (a 16:9 screen of 800 x 450, so that the 4:3 picture stands between
# bars), with a window manager (-DWM=<program>) or none (-DWM=none), driven
# only by real X input from the steps in window_steps.txt: the intro movie,
# the title, new game, briefing, team selection, launch, the level (the
# pointer resting on the control panel for five seconds), the bank
# cased and robbed, the crew member sent to the getaway car by a click on
# it, "LEVEL COMPLETE", the debriefing and quit. The steps wait
# on the program's trace and its window, never on the clock alone.
#
# Checked: both the driver and the program end well, the trace holds the
# steps in order, the pointer on the control panel scrolls nothing while the
# level opens, the intro movie's frame in the window is not black, and the
# screenshots of the window at the title, the team screen, the level and the
# debriefing match the golden images in golden/ (stored at half size; the
# comparison forgives the scaling's rounding). ZARBO_UPDATE_GOLDEN=1 stores
# them afresh.
set(steps "${CMAKE_CURRENT_LIST_DIR}/window_steps.txt")
set(golden_dir "${CMAKE_CURRENT_LIST_DIR}/golden")
include("${CMAKE_CURRENT_LIST_DIR}/window_setup.cmake")
# Each run has its own images: the software renderer and OpenGL sample the
# scaled picture a little differently. A screenshot waits until the window
# matches its golden image (a slow machine may still be drawing what comes
# before); storing them afresh, it is taken when the step comes.
if(WM STREQUAL "none")
  set(tag plain)
else()
  get_filename_component(tag "${WM}" NAME)
endif()
if("$ENV{ZARBO_UPDATE_GOLDEN}" STREQUAL "1")
  unset(ENV{ZARBO_WINDOW_GOLDEN})
else()
  set(ENV{ZARBO_WINDOW_GOLDEN} "${golden_dir}/window_${tag}_")
endif()
# Without a window manager the picture is drawn by the software renderer, as
# where OpenGL is missing; under the window manager by OpenGL where the
# system has it (Mesa's software OpenGL under Xvfb).
if(WM STREQUAL "none")
  set(ENV{SDL_RENDER_DRIVER} software)
  set(renderer software)
else()
  set(renderer "[a-z0-9]+")
endif()
execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 800x450x24 -noreset"
                        "${CMAKE_CURRENT_LIST_DIR}/play_in_window.sh" "${WM}" "${steps}" "${GAME}" "${DRIVER}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 500)
file(READ "${WORK}/trace.txt" trace)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the window run failed (${result}):\n${output}\ntrace:\n${trace}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/../../game/core/e2e_path_run.cmake")
set(order
    "MoviePlayer: playing"
    "state IntroMovie -> FrontEnd"
    "state LevelStart -> InGame"
    "Lockable 6/0: casing started"
    "Lockable 6/0: robbery started"
    "Lockable 6/0: robbed (in time|late), 50000 paid"
    "Map: the level's goals are met"
    "Interface: \"LEVEL COMPLETE\" shown"
    "state InGame -> MissionComplete"
    "Debriefing: objective 1 \"Rob the bank.\" done"
    "Front end: quit on screen")
zarbo_e2e_expect_steps("${trace}" "the window run" order)
# The pointer left on the control panel after the launch scrolls nothing
# until the crew member is selected.
string(REGEX MATCH "state LevelStart -> InGame.*order 10 posted" opening "${trace}")
if(opening MATCHES "MainView: the pointer at [0-9]+, [0-9]+ scrolls the view")
  message(FATAL_ERROR "the pointer resting on the control panel scrolled the view:\n${trace}")
endif()
if(NOT trace MATCHES "display: ${renderer} renderer")
  message(FATAL_ERROR "the trace names no renderer, or not the one asked for:\n${trace}")
endif()

foreach(shot_name title team level debriefing)
  set(name "${tag}_${shot_name}")
  set(shot "${WORK}/${shot_name}.bmp")
  set(golden "${golden_dir}/window_${name}.bmp")
  if("$ENV{ZARBO_UPDATE_GOLDEN}" STREQUAL "1")
    file(MAKE_DIRECTORY "${golden_dir}")
    execute_process(COMMAND "${DRIVER}" shrink "${shot}" "${golden}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "golden image window_${name}: cannot store it from ${shot}")
    endif()
    message(STATUS "golden image window_${name}: stored from ${shot}")
    continue()
  endif()
  if(NOT EXISTS "${golden}")
    message(FATAL_ERROR "golden image window_${name}: nothing stored at ${golden}; run with ZARBO_UPDATE_GOLDEN=1")
  endif()
  execute_process(COMMAND "${DRIVER}" compare "${shot}" "${golden}" RESULT_VARIABLE result OUTPUT_VARIABLE said
                  ERROR_VARIABLE said)
  message(STATUS "${said}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "golden image window_${name}: the window's screenshot ${shot} differs from ${golden}")
  endif()
endforeach()
