# The game on a machine without a sound device (zarbo_window_no_sound): the
# program on the sdl backend under Xvfb, SDL's ALSA driver on an ALSA
# configuration that names no output, so that every attempt to open one
# fails (and the ALSA library has its own error to print), played by real X
# input from window_no_sound_steps.txt into the level and out.
#
# Checked: the run ends well; the trace (which is stderr) says once that
# there is no sound device and that the game goes on silent, holds no line
# of the ALSA library's own printing, blames no sound file (a voice-over,
# the ambience or an interface sound) for the silence, and says nothing
# about sound twice.
include("${CMAKE_CURRENT_LIST_DIR}/window_setup.cmake")
file(WRITE "${WORK}/no-sound-card.conf" "")
set(ENV{SDL_AUDIODRIVER} alsa)
set(ENV{ALSA_CONFIG_PATH} "${WORK}/no-sound-card.conf")
set(ENV{SDL_RENDER_DRIVER} software)
unset(ENV{ZARBO_WINDOW_GOLDEN})
execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 800x450x24 -noreset"
                        "${CMAKE_CURRENT_LIST_DIR}/play_in_window.sh" "${WM}"
                        "${CMAKE_CURRENT_LIST_DIR}/window_no_sound_steps.txt" "${GAME}" "${DRIVER}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 500)
file(READ "${WORK}/trace.txt" trace)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the window run failed (${result}):\n${output}\ntrace:\n${trace}")
endif()

# The lines as a list (a ";" in a line would split it).
string(REPLACE ";" "," lines "${trace}")
string(REPLACE "\n" ";" lines "${lines}")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^zarbo: sound: no sound device \\(.+\\), the game goes on silent$")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the trace says ${count} times that there is no sound device, not once:\n${trace}")
endif()
if(trace MATCHES "(^|\n)ALSA lib")
  message(FATAL_ERROR "the ALSA library printed its own lines:\n${trace}")
endif()
string(REGEX MATCH "[^\n]*(cannot be loaded|did not load|cannot be opened|stays silent)[^\n]*" blamed "${trace}")
if(NOT blamed STREQUAL "")
  message(FATAL_ERROR "a file is blamed for the missing sound device: \"${blamed}\"\n${trace}")
endif()
# Each line about sound once: the device, the movie, the ambience, the
# voice-overs.
set(seen "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "[Ss]ound|mbience|Voice-over|ALSA|audio")
    continue()
  endif()
  list(FIND seen "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "said twice: \"${line}\"\n${trace}")
  endif()
  list(APPEND seen "${line}")
endforeach()
# The steps were all taken: into the level and out by the debriefing.
include("${CMAKE_CURRENT_LIST_DIR}/../../game/core/e2e_path_run.cmake")
set(order "state LevelStart -> InGame" "\"LEVEL FAILED\" shown" "Front end: quit on screen 14")
zarbo_e2e_expect_steps("${trace}" "the run without a sound device" order)
message(STATUS "${output}")
