# What every run in a real X window starts from: a fresh folder ${WORK}
# holding the generated content, xvfb-run at hand, and the program's
# environment (the sdl backend on that content, its own settings file, the
# trace on, no sound output).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CONTENT_TOOL}" "${WORK}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the content tool failed: ${result}")
endif()
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run is missing, so the window run did not run (scripts/setup installs it)")
endif()
set(ENV{ZARBO_BACKEND} sdl)
set(ENV{ZARBO_CONTENT} "${WORK}")
set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
set(ENV{ZARBO_TRACE} 1)
set(ENV{SDL_AUDIODRIVER} dummy)
# The system libraries SDL's video loads and unloads keep blocks to the end
# that the leak checker cannot name; the program's own leaks are checked by
# the headless runs.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
