# What a headless run is told is checked before it starts: a run length that
# is not a positive whole number of milliseconds, or an input list it cannot
# take whole, ends it with exit status 2 and a line that says why; a list file
# and entries given together are both played. A run that goes ends with one
# line saying what ran and where its pictures went.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}")
set(ENV{ZARBO_BACKEND} headless)
set(ENV{ZARBO_CONTENT} "${WORK}")
set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
unset(ENV{ZARBO_TRACE})

function(refused ms keys expected)
  set(ENV{ZARBO_HEADLESS_MS} "${ms}")
  set(ENV{ZARBO_HEADLESS_KEYS} "${keys}")
  execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 2 OR NOT errors MATCHES "${expected}")
    message(FATAL_ERROR "ZARBO_HEADLESS_MS=${ms} ZARBO_HEADLESS_KEYS=${keys}: ended with ${result}, "
                        "not 2 and \"${expected}\":\n${errors}")
  endif()
endfunction()
foreach(ms -5 0 5s 1.5 2147483648 ten)
  refused("${ms}" "" "ZARBO_HEADLESS_MS=\"${ms}\" is not a whole number of milliseconds")
endforeach()
refused(3000 "100:wiggle,200:1f" "ZARBO_HEADLESS_KEYS: input entry \"100:wiggle\" is not a scan code")
refused(3000 "@${WORK}/missing.txt,2600:frame" "ZARBO_HEADLESS_KEYS: the input list \"[^\"]*missing.txt\" cannot be read")
# A list file's name is shown escaped: its line end and escape sequence
# neither start a line nor reach the terminal.
string(ASCII 10 newline)
string(ASCII 27 escape)
set(ENV{ZARBO_HEADLESS_MS} 3000)
set(ENV{ZARBO_HEADLESS_KEYS} "@${WORK}/odd${newline}zarbo: forged${escape}[31m.txt")
execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
string(FIND "${errors}" [[odd\nzarbo: forged\x1b[31m.txt" cannot be read]] shown)
string(FIND "${errors}" "${escape}" raw)
if(NOT result EQUAL 2 OR errors MATCHES "(^|\n)zarbo: forged" OR shown EQUAL -1 OR NOT raw EQUAL -1)
  message(FATAL_ERROR "the list file's name is not shown escaped in one line (${result}):\n${errors}")
endif()

# New game at 1 s from the file (the briefing, screen 6, opens), frames at
# 2.6 s (twice: one file) and 2.7 s from the entries after it.
file(WRITE "${WORK}/input.txt" "# Escape skips the intro; the title's new-game button\n100:01\n1000:move:40:500 1000:click\n")
set(ENV{ZARBO_HEADLESS_MS} 3000)
set(ENV{ZARBO_HEADLESS_KEYS} "@${WORK}/input.txt,2600:frame,2600:frame,2700:frame")
set(ENV{ZARBO_TRACE} 1)
execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 300)
file(GLOB frames RELATIVE "${WORK}" "${WORK}/frame*.bmp")
if(NOT result EQUAL 0 OR NOT frames STREQUAL "frame2600.bmp;frame2700.bmp" OR
   NOT errors MATCHES "FrontEnd: screen 1 -> 6")
  message(FATAL_ERROR "the file's entries and those after it were not all played (${result}; ${frames}):\n${errors}")
endif()
string(REGEX MATCH "[^\n]+\n?$" last "${errors}")
if(NOT last MATCHES "^zarbo: headless run of [0-9]+ ms of virtual time \\(of ZARBO_HEADLESS_MS=3000\\) on the content in [^\n]+ ended with exit status 0; it saved 2 frames \\(frame<ms>.bmp\\) and no screenshots \\(dump<n>.bmp\\) in that folder")
  message(FATAL_ERROR "the run does not end with the line that says what ran:\n${last}")
endif()

# A run past a minute with ZARBO_HEADLESS_AUDIO: the capture holds every
# frame of sound it mixed, and its closing line says so.
set(ENV{ZARBO_HEADLESS_MS} 61000)
set(ENV{ZARBO_HEADLESS_KEYS} "")
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/capture.wav")
execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 300)
unset(ENV{ZARBO_HEADLESS_AUDIO})
if(NOT result EQUAL 0 OR NOT errors MATCHES "zarbo: audio capture of ([0-9]+) frames")
  message(FATAL_ERROR "the run with a capture did not end well (${result}):\n${errors}")
endif()
set(mixed ${CMAKE_MATCH_1})
file(SIZE "${WORK}/capture.wav" bytes)
math(EXPR kept "(${bytes} - 44) / 4")
if(NOT kept EQUAL mixed OR mixed LESS 2690000)
  message(FATAL_ERROR "the capture holds ${kept} frames of the ${mixed} mixed")
endif()
string(REGEX MATCH "[^\n]+\n?$" last "${errors}")
if(NOT last MATCHES "^zarbo: headless run of 610[0-9][0-9] ms [^\n]* in that folder; its sound capture \\(ZARBO_HEADLESS_AUDIO\\) holds all of the 61\\.0[0-9][0-9] s of sound mixed\n?$")
  message(FATAL_ERROR "the closing line does not say what the capture holds:\n${last}")
endif()

# Where a capture goes in a folder of the content: a free name the run did not
# look up (a missing level's) is taken, and is content to the next run; a
# missing name the run looked up ("Globals") is refused when the capture is
# written; a name spelt otherwise than an entry is refused before the run.
function(captured name status expected)
  set(ENV{ZARBO_HEADLESS_AUDIO} "${name}")
  execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 300)
  unset(ENV{ZARBO_HEADLESS_AUDIO})
  if(NOT result EQUAL status OR NOT errors MATCHES "${expected}")
    message(FATAL_ERROR "a capture at ${name} ended with ${result}, not ${status} and \"${expected}\":\n${errors}")
  endif()
endfunction()
unset(ENV{ZARBO_TRACE})
set(ENV{ZARBO_HEADLESS_MS} 1000)
set(level "${WORK}/Levels/Desert/1_Desert.lvl")
file(RENAME "${level}" "${WORK}/level.kept")
captured("${level}" 0 "ZARBO_HEADLESS_AUDIO\\) holds all of the 1\\.0[0-9][0-9] s of sound mixed\n?$")
file(READ "${level}" riff LIMIT 4 HEX)
if(NOT riff STREQUAL "52494646")  # "RIFF"
  message(FATAL_ERROR "the capture at the missing level's name was not written")
endif()
captured("${level}" 2 "cannot be written: it is a file of the game's content in [^\n]*; the run does not start")
file(REMOVE "${level}")
file(RENAME "${WORK}/level.kept" "${level}")
captured("${WORK}/Levels/Desert/1_DESERT.lvl" 2 "in the place of its \"1_Desert.lvl\" in [^\n]*; the run does not start")
file(RENAME "${WORK}/Globals" "${WORK}/globals.kept")
captured("${WORK}/Globals" 0 "Globals: cannot be written: the game reads a file of that name [^\n]*; the sound capture is not saved\n.*ZARBO_HEADLESS_AUDIO\\) is not saved\n?$")
if(EXISTS "${WORK}/Globals")
  message(FATAL_ERROR "a capture was written at the name of the missing \"Globals\" the run looked up")
endif()
file(RENAME "${WORK}/globals.kept" "${WORK}/Globals")
