# What the game writes for the player is never lost without a word. Two
# headless runs on a copy of the generated content (${CONTENT}) in ${WORK}:
#
# 1. Nothing can be written where it should go. The settings' folder is a
#    file; the display cache's place holds a folder; the first screenshot's
#    name is a link into that file, the frame's name a link to a file outside
#    the content, which must stay as it was (no picture is written through a
#    link; a screenshot takes the next number, as a link makes a name taken).
#    Each of these stops root as well as anyone (a folder that is only
#    read-only does not stop root). The run must end with exit status 0, say
#    each failed kind of file in one line on stderr, and its closing line must
#    count only what was written.
# 2. A settings file damaged early: after the run every line the player had
#    is still on disk, in the new file or in the copy kept beside it, and the
#    save is said when it is made. Made read-only, the damaged file is kept
#    once however many runs read it, and no line says it is saved.
#    The README's German lines pasted with their indent are read whole: the
#    game runs in German. No folder is made in the content (one spelt
#    otherwise than the content's would be read in its place), nor for a path
#    that ends in "/".
# 3. The sound capture named by a relative path is written there, from the
#    working directory, even when the content folder holds a file of that name
#    in another case: that file stays as it was.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}")
set(ENV{ZARBO_BACKEND} headless)
set(ENV{ZARBO_CONTENT} "${WORK}")
unset(ENV{ZARBO_TRACE})

include("${CMAKE_CURRENT_LIST_DIR}/run_checks.cmake")

function(run ms keys out)
  set(ENV{ZARBO_HEADLESS_MS} ${ms})
  set(ENV{ZARBO_HEADLESS_KEYS} "${keys}")
  zarbo_run_expecting(0 errors)
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/blocker" "a file where a folder should be")
set(ENV{ZARBO_SETTINGS} "${WORK}/blocker/settings.txt")
file(MAKE_DIRECTORY "${WORK}/dxinfo.bin")
file(CREATE_LINK "${WORK}/blocker/dump.bmp" "${WORK}/dump0000.bmp" SYMBOLIC)
file(WRITE "${WORK}.outside" "a file outside the content")
file(CREATE_LINK "${WORK}.outside" "${WORK}/frame2600.bmp" SYMBOLIC)
# S on the title at 1 s and 2 s (dump0000.bmp is taken by the link: the first
# goes to dump0001.bmp, the second to dump0002.bmp), the frame at 2.6 s.
run(3000 "100:01,1000:1f,2000:1f,2600:frame" errors)
said_once("${errors}" "settings.txt" "cannot be written: Not a directory; the settings of this run are not saved")
said_once("${errors}" "dxinfo.bin" "a folder is there, not the display cache; it is left as it is")
said_once("${errors}" "frame2600.bmp" "cannot be written: it is a link, and no file is written through a link; the frame is not saved")
file(READ "${WORK}.outside" outside)
if(NOT outside STREQUAL "a file outside the content" OR NOT IS_SYMLINK "${WORK}/frame2600.bmp")
  message(FATAL_ERROR "the frame was written through the link in its place:\n${errors}")
endif()
if(errors MATCHES "dump000" OR NOT IS_SYMLINK "${WORK}/dump0000.bmp" OR IS_SYMLINK "${WORK}/dump0001.bmp" OR
   IS_SYMLINK "${WORK}/dump0002.bmp" OR NOT EXISTS "${WORK}/dump0001.bmp" OR NOT EXISTS "${WORK}/dump0002.bmp" OR
   NOT IS_DIRECTORY "${WORK}/dxinfo.bin")
  message(FATAL_ERROR "a screenshot did not go past the link at dump0000.bmp to the next numbers, or the folder in the cache's place is not left:\n${errors}")
endif()
string(REGEX MATCH "[^\n]+\n?$" last "${errors}")
if(NOT last MATCHES "ended with exit status 0; it saved no frames \\(frame<ms>.bmp\\) and 2 screenshots \\(dump<n>.bmp\\) in that folder")
  message(FATAL_ERROR "the closing line does not count what was written:\n${last}")
endif()

# The third line is damaged (its path is not quoted); the language and the
# user's values follow it.
set(player
    "zarbo-settings 1"
    "key machine \"Software\""
    "key machine Software\\Morvelsoft"
    "key machine \"Software\\Morvelsoft\\Quorvex\""
    "key machine \"Software\\Morvelsoft\\Quorvex\\Zarbo\""
    "key user \"Software\""
    "key user \"Software\\Morvelsoft\""
    "key user \"Software\\Morvelsoft\\Quorvex\""
    "key user \"Software\\Morvelsoft\\Quorvex\\Zarbo\""
    "value \"GameLan\" string 4765726d616e00"
    "value \"Volume\" dword 07000000"
    "value \"Player\" string 4d61726100"
    "value \"Level\" dword 01000000")
string(REPLACE ";" "\n" text "${player}")
file(WRITE "${WORK}/settings.txt" "${text}\n")
set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
run(1000 "" errors)
said_in_turn("${errors}" "settings.txt" "is damaged, .* kept as [^\n]*/settings.txt.damaged$"
             "the settings are saved anew, the damaged file as it was is kept as [^\n]*/settings.txt.damaged$")
file(READ "${WORK}/settings.txt" saved)
file(READ "${WORK}/settings.txt.damaged" kept)
foreach(line IN LISTS player)
  string(FIND "${saved}" "${line}\n" inSaved)
  string(FIND "${kept}" "${line}\n" inKept)
  if(inSaved EQUAL -1 AND inKept EQUAL -1)
    message(FATAL_ERROR "the player's line \"${line}\" is lost:\n${saved}\n${kept}\n${errors}")
  endif()
endforeach()

# The damaged file made read-only, read by two runs: one copy, and the only
# lines are the damage and the save that failed.
file(MAKE_DIRECTORY "${WORK}/readonly")
file(WRITE "${WORK}/readonly/settings.txt" "${text}\n")
file(CHMOD "${WORK}/readonly/settings.txt" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
set(ENV{ZARBO_SETTINGS} "${WORK}/readonly/settings.txt")
foreach(again 1 2)
  run(1000 "" errors)
  said_in_turn("${errors}" "settings.txt" "is damaged, .* kept as [^\n]*/readonly/settings.txt.damaged$"
               "cannot be written: Permission denied, the settings of this run are not saved$")
  file(GLOB kept "${WORK}/readonly/*")
  list(LENGTH kept count)
  if(errors MATCHES "saved anew" OR NOT count EQUAL 2)
    message(FATAL_ERROR "run ${again} on the read-only damaged file keeps ${count} files or says it saved:\n${kept}\n${errors}")
  endif()
endforeach()

# The settings lines as the README shows them, with their four-space indent:
# read whole, the game runs in German (its intro is the German one), and the
# file is saved.
file(WRITE "${WORK}/readme.txt"
     "    zarbo-settings 1\n    key user \"Software\\Morvelsoft\\Quorvex\\Zarbo\"\n"
     "    value \"GameLan\" string 4765726d616e00\n")
set(ENV{ZARBO_SETTINGS} "${WORK}/readme.txt")
set(ENV{ZARBO_TRACE} 1)
run(1000 "" errors)
unset(ENV{ZARBO_TRACE})
file(READ "${WORK}/readme.txt" saved)
if(errors MATCHES "readme.txt" OR NOT errors MATCHES "playing Data\\\\Fmv\\\\intro\\.ger\\.mpg"
   OR NOT saved MATCHES "^zarbo-settings 1\n" OR EXISTS "${WORK}/readme.txt.damaged")
  message(FATAL_ERROR "the README's indented settings lines are not read as they are:\n${saved}\n${errors}")
endif()

# In a folder spelt otherwise than the content's "Graphics", and below a path
# that ends in "/": nothing is made, and each is said in one line.
set(ENV{ZARBO_SETTINGS} "${WORK}/GRAPHICS/settings.txt")
run(1000 "" errors)
said_once("${errors}" "GRAPHICS/settings.txt" "cannot be written: the folder [^\n]*/GRAPHICS is not made: the game would read it in the place of its \"Graphics\"")
set(ENV{ZARBO_SETTINGS} "${WORK}/new/settings.txt/")
run(1000 "" errors)
said_once("${errors}" "settings.txt/" "ends in \"/\" and so names a folder, not a settings file; nothing is made there")
file(GLOB graphics LIST_DIRECTORIES true "${WORK}/GRAPHICS" "${WORK}/new")
if(graphics OR errors MATCHES "cannot be read")
  message(FATAL_ERROR "a folder is made for the settings: ${graphics}\n${errors}")
endif()

# The content folder given relative to the working directory, and the
# capture's name the content's "Globals" in another case.
file(MAKE_DIRECTORY "${WORK}/cwd")
file(SHA256 "${WORK}/Globals" before)
set(ENV{ZARBO_CONTENT} "..")
set(ENV{ZARBO_HEADLESS_AUDIO} "globals")
set(ENV{ZARBO_HEADLESS_MS} 1000)
set(ENV{ZARBO_HEADLESS_KEYS} "")
execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}/cwd" RESULT_VARIABLE result ERROR_VARIABLE errors
                TIMEOUT 300)
file(SHA256 "${WORK}/Globals" after)
if(NOT result EQUAL 0 OR NOT before STREQUAL after)
  message(FATAL_ERROR "the capture to \"globals\" changed the content's Globals (${result}):\n${errors}")
endif()
file(READ "${WORK}/cwd/globals" riff LIMIT 4 HEX)
if(NOT riff STREQUAL "52494646")  # "RIFF"
  message(FATAL_ERROR "the capture is not in the working directory:\n${errors}")
endif()

# The capture named as a file of the content, by its own path: the run does
# not start, and the file stays as it was.
set(ENV{ZARBO_CONTENT} "${WORK}")
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/Globals")
execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}/cwd" RESULT_VARIABLE result ERROR_VARIABLE errors
                TIMEOUT 300)
file(SHA256 "${WORK}/Globals" after)
if(NOT result EQUAL 2 OR NOT before STREQUAL after OR NOT errors MATCHES "is a file of the game's content")
  message(FATAL_ERROR "a capture over the content's Globals was not refused (${result}):\n${errors}")
endif()
