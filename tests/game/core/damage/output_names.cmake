# No output of the game replaces a file of its content, however it is named.
# Runs of the real program, headless, on a copy of the generated content
# (${CONTENT}) in ${WORK}/content whose "Data" folder and "Globals" file are
# links to ${WORK}/shared, as a player who keeps them elsewhere would have it.
#
# 1. A capture named as a file of the content by another name (a hard link,
#    a path through the link of its folder, the target of the content's
#    link) is refused before the run starts, and the file stays as it was;
#    so is a capture in the place of the run's settings file.
# 2. One run with every other output at a name that leads into content or
#    out of it: the frame's name a hard link to "charbiogs.txt" (content by
#    another name: not replaced), the capture a link into the content folder
#    that leads nowhere yet, "dxinfo.bin" a link that leads nowhere outside
#    the content, and the settings named "Globals". Each is said once or
#    written beside its name: no content file changes, and nothing is made
#    where the cache's link leads.
# 3. The player's settings through a link, at a name of 250 characters, with
#    a second (hard) name: the target is replaced whole by rename, its
#    permissions kept, and the other name keeps the old text.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}/content")
file(MAKE_DIRECTORY "${WORK}/shared")
file(RENAME "${WORK}/content/Data" "${WORK}/shared/Data")
file(RENAME "${WORK}/content/Globals" "${WORK}/shared/Globals")
file(CREATE_LINK "../shared/Data" "${WORK}/content/Data" SYMBOLIC)
file(CREATE_LINK "../shared/Globals" "${WORK}/content/Globals" SYMBOLIC)
file(CREATE_LINK "${WORK}/content/LevelDefault.txt" "${WORK}/hl.wav")
include("${CMAKE_CURRENT_LIST_DIR}/run_checks.cmake")
zarbo_headless_env("${WORK}/content" "${WORK}/settings.txt")

function(run status out)
  zarbo_run_expecting(${status} errors)
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()

function(unchanged file before)
  file(SHA256 "${file}" after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${file} was changed")
  endif()
endfunction()

# 1. <case>|<capture>|<the content file it names>
set(captures
    "hard link|${WORK}/hl.wav|${WORK}/content/LevelDefault.txt"
    "through the folder's link|${WORK}/content/Data/SFX/FE.Select.wav|${WORK}/shared/Data/SFX/FE.Select.wav"
    "the content link's target|${WORK}/shared/Globals|${WORK}/shared/Globals")
foreach(case IN LISTS captures)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 capture)
  list(GET fields 2 target)
  file(SHA256 "${target}" before)
  set(ENV{ZARBO_HEADLESS_AUDIO} "${capture}")
  execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE errors
                  TIMEOUT 300)
  if(NOT result EQUAL 2 OR NOT errors MATCHES "cannot be written: it is a file of the game's content in ")
    message(FATAL_ERROR "the capture by the ${what} was not refused (${result}):\n${errors}")
  endif()
  unchanged("${target}" "${before}")
endforeach()

# Nor is the settings file of the run, not made yet, given by another path.
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/content/../settings.txt")
execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE errors
                TIMEOUT 300)
if(NOT result EQUAL 2 OR NOT errors MATCHES "cannot be written: it is the settings file \\(ZARBO_SETTINGS\\)")
  message(FATAL_ERROR "a capture in the place of the settings was not refused (${result}):\n${errors}")
endif()

# 2.
file(SHA256 "${WORK}/content/charbiogs.txt" biogs)
file(SHA256 "${WORK}/shared/Globals" globals)
file(CREATE_LINK "${WORK}/content/charbiogs.txt" "${WORK}/content/frame700.bmp")
file(CREATE_LINK "${WORK}/content/capture.wav" "${WORK}/capture.wav" SYMBOLIC)
file(CREATE_LINK "${WORK}/outside.bin" "${WORK}/content/dxinfo.bin" SYMBOLIC)
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/capture.wav")
set(ENV{ZARBO_SETTINGS} "${WORK}/content/Globals")
set(ENV{ZARBO_HEADLESS_KEYS} "700:frame")
run(0 errors)
unchanged("${WORK}/content/charbiogs.txt" "${biogs}")
unchanged("${WORK}/shared/Globals" "${globals}")
said_once("${errors}" "frame700.bmp" "cannot be written: it is a file of the game's content in [^\n]*; the frame is not saved")
if(NOT errors MATCHES "it saved no frames \\(frame<ms>.bmp\\)")
  message(FATAL_ERROR "the frame is counted though it was not saved:\n${errors}")
endif()
said_once("${errors}" "Globals" "it \\(a link to [^\n]*/shared/Globals\\) is a file of the game's content in [^\n]*, not a settings file; the settings start from their defaults and are not saved")
said_once("${errors}" "dxinfo.bin" "a link is there, not the display cache; it is left as it is")
file(GLOB kept "${WORK}/shared/Globals.*" "${WORK}/content/Globals.*" "${WORK}/content/.*" "${WORK}/shared/.*")
if(kept OR EXISTS "${WORK}/outside.bin" OR NOT IS_SYMLINK "${WORK}/content/dxinfo.bin")
  message(FATAL_ERROR "a file was made beside the content, or where the cache's link leads: ${kept}\n${errors}")
endif()
file(READ "${WORK}/content/capture.wav" riff LIMIT 4 HEX)
if(NOT IS_SYMLINK "${WORK}/capture.wav" OR NOT riff STREQUAL "52494646")  # "RIFF"
  message(FATAL_ERROR "the capture is not where its link leads, or the link is gone:\n${errors}")
endif()

# 3.
string(REPEAT "s" 250 long)
file(MAKE_DIRECTORY "${WORK}/player")
file(WRITE "${WORK}/player/${long}" "zarbo-settings 1\n")
file(CHMOD "${WORK}/player/${long}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CREATE_LINK "${WORK}/player/${long}" "${WORK}/player/other.txt")
file(CREATE_LINK "player/${long}" "${WORK}/settings.txt" SYMBOLIC)
set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
unset(ENV{ZARBO_HEADLESS_AUDIO})
set(ENV{ZARBO_HEADLESS_KEYS} "")
run(0 errors)
file(READ "${WORK}/player/${long}" saved)
file(READ "${WORK}/player/other.txt" other)
execute_process(COMMAND stat -c %a "${WORK}/player/${long}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB left "${WORK}/player/*" "${WORK}/player/.*")
list(LENGTH left count)
if(errors MATCHES "the settings|settings start|is damaged" OR NOT IS_SYMLINK "${WORK}/settings.txt" OR NOT saved MATCHES "key user"
   OR NOT other STREQUAL "zarbo-settings 1\n" OR NOT mode STREQUAL "644" OR NOT count EQUAL 2)
  message(FATAL_ERROR "the settings are not saved whole beside their target (mode ${mode}, ${count} files):\n"
                      "${saved}\n${errors}")
endif()
