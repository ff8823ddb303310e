# ZARBO_WINDOW asks for a window larger than the screen (1024 x 768 on an
# Xvfb screen of 1280 x 720), with a window manager (-DWM=<program>) or none
# (-DWM=none). The driver checks with X itself that the window and its frame
# are inside the screen, centred, with the asked shape, and then quits
# through the title's quit button in the window's bottom right corner.
include("${CMAKE_CURRENT_LIST_DIR}/window_setup.cmake")
set(ENV{ZARBO_WINDOW} 1024x768)
set(ENV{SDL_RENDER_DRIVER} software)
unset(ENV{ZARBO_WINDOW_GOLDEN})
execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1280x720x24 -noreset"
                        "${CMAKE_CURRENT_LIST_DIR}/play_in_window.sh" "${WM}"
                        "${CMAKE_CURRENT_LIST_DIR}/window_fit_steps.txt" "${GAME}" "${DRIVER}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 300)
if(NOT result EQUAL 0)
  file(READ "${WORK}/trace.txt" trace)
  message(FATAL_ERROR "the window run failed (${result}):\n${output}\ntrace:\n${trace}")
endif()
message(STATUS "${output}")
