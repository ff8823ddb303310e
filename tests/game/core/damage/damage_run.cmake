# One damaged-content run: a copy of the generated content (${CONTENT}) in
# ${WORK} with one file damaged, played headless into the level.
# The run must end with exit status 0 and its stderr, without ZARBO_TRACE,
# must name the damaged file in exactly one line (what is wrong and what the
# game does instead).
#
#   -DFILE=<path in the content>  -DDAMAGE=<how>  [-DNAMED=<name on stderr>]
#
# where <how> is "truncate:<percent>", "lines:<percent>" (cut at the end of
# the last whole line within that part), "flip:<offset>:<count>", "zero",
# "zeros:<count>" (that many zero bytes, a sparse file), "garbage" (64 bytes
# of no known kind, the file made if missing: the settings and the display
# cache), "put:<offset>:<hex bytes>" (bytes written over the file's own),
# "folder" (an empty folder in the file's place), "fifo" (a
# named pipe in its place, which nobody writes: a run that waits on it hangs) or
# "swap:<other path>" (the two files change places); NAMED defaults to the
# file's name. No other file may be named on stderr (with a swap, the other
# file is damaged too and may be). With -DFILE=folder, DAMAGE "missing" or "empty" runs on a
# content folder that does not exist or holds nothing: its first line on
# stderr must name the folder as such.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
if(FILE STREQUAL "folder")
  file(MAKE_DIRECTORY "${WORK}")
  set(folder "${WORK}/content")
  if(DAMAGE STREQUAL "empty")
    file(MAKE_DIRECTORY "${folder}")
  endif()
else()
  file(COPY "${CONTENT}/" DESTINATION "${WORK}")
  set(folder "${WORK}")
  string(REPLACE ":" ";" how "${DAMAGE}")
  list(GET how 0 mode)
  if(mode STREQUAL "swap")
    list(GET how 1 other)
    file(RENAME "${WORK}/${FILE}" "${WORK}/swap.tmp")
    file(RENAME "${WORK}/${other}" "${WORK}/${FILE}")
    file(RENAME "${WORK}/swap.tmp" "${WORK}/${other}")
  else()
    list(REMOVE_AT how 0)
    execute_process(COMMAND "${DAMAGE_TOOL}" "${WORK}/${FILE}" ${mode} ${how} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${FILE} could not be damaged (${DAMAGE})")
    endif()
  endif()
endif()
# Into the level as the front-end path goes (new game, team selection, the
# first recruit, launch); the run ends in the level with its sprites and
# sounds on the screen.
set(ENV{ZARBO_BACKEND} headless)
set(ENV{ZARBO_CONTENT} "${folder}")
set(ENV{ZARBO_SETTINGS} "${folder}/settings.txt")
unset(ENV{ZARBO_TRACE})
set(ENV{ZARBO_HEADLESS_MS} 8000)
set(ENV{ZARBO_HEADLESS_KEYS}
    "100:01,1000:move:40:500,1000:click,2000:move:30:500,2000:click,3000:move:296:500,3000:click")
execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE errors
                TIMEOUT 300)
if(result MATCHES "timeout")
  message(FATAL_ERROR "zarbo hung on ${FILE} (${DAMAGE}):\n${errors}")
endif()
file(WRITE "${WORK}.stderr.txt" "${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zarbo ended with ${result} on ${FILE} (${DAMAGE}):\n${errors}")
endif()
if(FILE STREQUAL "folder")
  string(REGEX MATCH "^[^\n]*" first "${errors}")
  if(NOT first MATCHES "^zarbo: .*content: the content folder (does not exist|is empty) ")
    message(FATAL_ERROR "the first line does not say that the content folder is ${DAMAGE}:\n${errors}")
  endif()
  return()
endif()
if(NOT DEFINED NAMED)
  get_filename_component(NAMED "${FILE}" NAME)
endif()
# File names are matched without regard to case, as the game matches them.
string(TOLOWER "${NAMED}" pattern)
string(TOLOWER "${errors}" lowered)
string(REPLACE ";" "," lowered "${lowered}")  # one list item per line
string(REGEX REPLACE "([][.+*?()^$|\\\\])" "\\\\\\1" pattern "${pattern}")
string(REGEX MATCHALL "zarbo: [^\n]*${pattern}: [^\n]*, [^\n]*" lines "${lowered}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${NAMED} is named in ${count} lines on stderr, not one, after ${DAMAGE}:\n${errors}")
endif()
# Every other content line ("zarbo: <file>: <what>; <instead>") names the
# file a swap put in the damaged one's place, or is the run's closing line.
set(allowed "${pattern}")
if(mode STREQUAL "swap")
  get_filename_component(other_name "${other}" NAME)
  string(TOLOWER "${other_name}" other_name)
  string(REGEX REPLACE "([][.+*?()^$|\\\\])" "\\\\\\1" other_name "${other_name}")
  set(allowed "(${pattern}|${other_name})")
endif()
string(REGEX MATCHALL "zarbo: [^\n]*: [^\n]*, [^\n]*" content_lines "${lowered}")
foreach(line IN LISTS content_lines)
  if(NOT line MATCHES "^zarbo: headless run of " AND NOT line MATCHES "^zarbo: [^\n]*${allowed}: ")
    message(FATAL_ERROR "another file is named on stderr after ${DAMAGE} of ${FILE}:\n${line}\n\n${errors}")
  endif()
endforeach()
message(STATUS "${lines}")
