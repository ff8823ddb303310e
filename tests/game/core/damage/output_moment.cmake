# Every output is decided when it is written, against what stands at its
# name then. Headless runs of the real program on a copy of the generated
# content (${CONTENT}) in ${WORK}/content:
#
# 1. The capture named as the frame the run saves ("frame700.bmp"): the frame
#    is saved, and the capture, at the end, is not written over it.
# 2. The settings named as the display cache ("dxinfo.bin"): the cache is
#    written and kept by both runs, the settings are said not saved, and
#    neither file takes the other's place.
# 3. The settings named "Globals" while the content's file is "globals": the
#    game reads that name (its lookup ignores case), so they are not written.
# 4. A settings file whose readable part holds every value, followed by
#    garbage: it is written anew, and the next run reads it whole.
# 5. "dxinfo.bin" a link to a file of the player's: left as it is, and so is
#    the file it leads to.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}/content")
include("${CMAKE_CURRENT_LIST_DIR}/run_checks.cmake")
zarbo_headless_env("${WORK}/content" "${WORK}/settings.txt")

function(expect condition message errors)
  if(NOT ${condition})
    message(FATAL_ERROR "${message}:\n${errors}")
  endif()
endfunction()

# 1.
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/content/frame700.bmp")
set(ENV{ZARBO_HEADLESS_KEYS} "700:frame")
zarbo_run_expecting(0 errors)
file(READ "${WORK}/content/frame700.bmp" bm LIMIT 2 HEX)
set(ok FALSE)
if(bm STREQUAL "424d" AND errors MATCHES "it saved 1 frame \\(frame<ms>.bmp\\)")
  set(ok TRUE)
endif()
expect(ok "the frame is not kept at its name" "${errors}")
said_once("${errors}" "frame700.bmp" "cannot be written: it is a frame or screenshot of this run, which no other output replaces; the sound capture is not saved")
unset(ENV{ZARBO_HEADLESS_AUDIO})
set(ENV{ZARBO_HEADLESS_KEYS} "")

# 2.
file(REMOVE "${WORK}/content/dxinfo.bin")
set(ENV{ZARBO_SETTINGS} "${WORK}/content/dxinfo.bin")
zarbo_run_expecting(0 errors)
said_once("${errors}" "dxinfo.bin" "cannot be written: it is the display cache of this run, which no other output replaces; the settings of this run are not saved")
file(SHA256 "${WORK}/content/dxinfo.bin" cache)
zarbo_run_expecting(0 errors)
said_once("${errors}" "dxinfo.bin" "it is the display cache the game wrote, not a settings file; it is left as it is")
file(SHA256 "${WORK}/content/dxinfo.bin" after)
set(ok FALSE)
if(cache STREQUAL after AND NOT errors MATCHES "rewritten")
  set(ok TRUE)
endif()
expect(ok "the display cache was rewritten or replaced" "${errors}")

# 3.
file(RENAME "${WORK}/content/Globals" "${WORK}/content/globals")
set(ENV{ZARBO_SETTINGS} "${WORK}/content/Globals")
zarbo_run_expecting(0 errors)
said_once("${errors}" "Globals" "cannot be written: the game reads a file of that name from its content in [^\n]*; the settings of this run are not saved")
set(ok TRUE)
if(EXISTS "${WORK}/content/Globals")
  set(ok FALSE)
endif()
expect(ok "a new Globals was made beside globals" "${errors}")
file(RENAME "${WORK}/content/globals" "${WORK}/content/Globals")

# 4.
set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
file(REMOVE "${WORK}/settings.txt")
zarbo_run_expecting(0 errors)
file(READ "${WORK}/settings.txt" sound)
file(WRITE "${WORK}/settings.txt" "${sound}garbage\n")
zarbo_run_expecting(0 errors)
said_in_turn("${errors}" "settings.txt" "is damaged, .* kept as [^\n]*/settings.txt.damaged$"
             "the settings are saved anew, the damaged file as it was is kept as [^\n]*/settings.txt.damaged$")
file(READ "${WORK}/settings.txt" saved)
zarbo_run_expecting(0 errors)
file(GLOB copies "${WORK}/settings.txt.damaged*")
list(LENGTH copies count)
set(ok FALSE)
if(saved STREQUAL sound AND count EQUAL 1 AND NOT errors MATCHES "the settings|settings start|is damaged")
  set(ok TRUE)
endif()
expect(ok "the damaged settings were not written anew (${count} copies):\n${saved}" "${errors}")

# 5.
file(REMOVE "${WORK}/content/dxinfo.bin")
file(WRITE "${WORK}/mine.bin" "a file of the player's")
file(CREATE_LINK "${WORK}/mine.bin" "${WORK}/content/dxinfo.bin" SYMBOLIC)
zarbo_run_expecting(0 errors)
said_once("${errors}" "dxinfo.bin" "a link is there, not the display cache; it is left as it is")
file(READ "${WORK}/mine.bin" mine)
set(ok FALSE)
if(IS_SYMLINK "${WORK}/content/dxinfo.bin" AND mine STREQUAL "a file of the player's")
  set(ok TRUE)
endif()
expect(ok "the link at dxinfo.bin or the file it leads to was changed" "${errors}")
