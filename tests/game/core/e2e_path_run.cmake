# One headless run of the zarbo program on freshly generated content.
#
#   include(e2e_path_run.cmake)
#   zarbo_e2e_run(<folder> <input list file> <ms> <trace variable> [<entry>...])
#
# writes the content into <folder> (emptied first), runs ${ZARBO} there on the
# headless backend for <ms> milliseconds of virtual time with the input list
# (extra entries, such as "8801:frame", are added to a copy of it), and sets
# <trace variable> to its trace, which is also kept as <folder>/trace.txt.
# A run that does not end with exit code 0 fails the test, and so does one
# whose trace names a file that cannot be opened or was refused, or an
# interface text that reads as its name. When the caller
# sets ZARBO_E2E_SETTINGS, the run starts from that settings file's text; when
# it sets ZARBO_E2E_START (H:MM), the level starts at that time of day; when
# it sets ZARBO_E2E_COUNTDOWN (ticks), the level's countdown is that long.
function(zarbo_e2e_run folder keys ms traceVar)
  zarbo_e2e_content("${folder}")
  zarbo_e2e_play("${folder}" "${keys}" ${ms} trace ${ARGN})
  set(${traceVar} "${trace}" PARENT_SCOPE)
endfunction()

# The two halves of zarbo_e2e_run, for a run that changes the content before
# it plays: zarbo_e2e_content(<folder>) empties the folder and writes the
# content (and settings) into it; zarbo_e2e_play(<folder> <input list file>
# <ms> <trace variable> [<entry>...]) runs the program there.
function(zarbo_e2e_content folder)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  set(start "")
  if(DEFINED ZARBO_E2E_START)
    set(start --start "${ZARBO_E2E_START}")
  endif()
  if(DEFINED ZARBO_E2E_COUNTDOWN)
    list(APPEND start --countdown "${ZARBO_E2E_COUNTDOWN}")
  endif()
  execute_process(COMMAND "${CONTENT_TOOL}" ${start} "${folder}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the content tool failed: ${result}")
  endif()
  if(DEFINED ZARBO_E2E_SETTINGS)
    file(WRITE "${folder}/settings.txt" "${ZARBO_E2E_SETTINGS}")
  endif()
endfunction()

function(zarbo_e2e_play folder keys ms traceVar)
  file(READ "${keys}" list)
  foreach(entry IN LISTS ARGN)
    string(APPEND list "\n${entry}\n")
  endforeach()
  file(WRITE "${folder}/input.txt" "${list}")
  set(ENV{ZARBO_BACKEND} headless)
  set(ENV{ZARBO_CONTENT} "${folder}")
  set(ENV{ZARBO_SETTINGS} "${folder}/settings.txt")
  set(ENV{ZARBO_TRACE} 1)
  set(ENV{ZARBO_HEADLESS_MS} ${ms})
  set(ENV{ZARBO_HEADLESS_KEYS} "@${folder}/input.txt")
  execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${folder}" RESULT_VARIABLE result ERROR_VARIABLE trace
                  TIMEOUT 600)
  file(WRITE "${folder}/trace.txt" "${trace}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "zarbo ended with ${result} (trace in ${folder}/trace.txt)")
  endif()
  # The generated content holds every file the game asks for, each one sound,
  # and a text of its own for every interface name.
  set(gaps "cannot be opened|cannot open|Could not open|Cannot Find|refused|cannot be loaded|cannot be read"
           "is damaged|does not load|is not shown|is not loaded|did not load|read as their names")
  list(JOIN gaps "|" gaps)
  string(REGEX MATCH "[^\n]*(${gaps})[^\n]*" gap "${trace}")
  if(NOT gap STREQUAL "")
    message(FATAL_ERROR "the run met a gap in the content: \"${gap}\" (trace in ${folder}/trace.txt)")
  endif()
  set(${traceVar} "${trace}" PARENT_SCOPE)
endfunction()

# Fails unless the trace holds each of the regular expressions in the list
# variable <steps variable>, one after another, with <what> in the message.
function(zarbo_e2e_expect_steps trace what stepsVar)
  set(rest "${trace}")
  foreach(step IN LISTS ${stepsVar})
    string(REGEX MATCH "${step}.*" after "${rest}")
    if(after STREQUAL "")
      message(FATAL_ERROR "${what}: \"${step}\" is missing or out of order in the trace:\n${trace}")
    endif()
    string(REGEX REPLACE "^${step}" "" rest "${after}")
  endforeach()
endfunction()

# The 24-bit pixel (x, y) of a BMP the game or the headless display saved,
# 800 x 600, as hexadecimal bytes blue first.
function(zarbo_pixel bmp x y out)
  math(EXPR offset "54 + (599 - ${y}) * 2400 + 3 * ${x}")
  file(READ "${bmp}" pixel OFFSET ${offset} LIMIT 3 HEX)
  set(${out} "${pixel}" PARENT_SCOPE)
endfunction()

# The level's result caption on the screen while the level ends: it shows
# from the first frame of the end wait (in which the world still runs) to the
# level's last frame.
#
#   zarbo_e2e_end_frames(<trace> <end code> <folder> <input list file> <ms> <wait frame variable>
#                        <last frame variable>)
#
# finds in <trace> when the level that ended with <end code> drew the first
# frame of its end wait and its last frame (failing when the end shows less
# than 2.3 s), runs the same input again in
# <folder> with a "frame" entry halfway through the end wait (after its first
# frame) and one just after the last frame, and sets the variables to the
# saved frames' paths.
function(zarbo_e2e_end_frames trace code folder keys ms waitVar lastVar)
  if(NOT trace MATCHES "InGame: the level is ending with code ${code}; its end wait's first frame at ([0-9]+) ms")
    message(FATAL_ERROR "the level's end wait was not traced:\n${trace}")
  endif()
  set(first "${CMAKE_MATCH_1}")
  if(NOT trace MATCHES "InGame: the level has ended with code ${code}; its last frame at ([0-9]+) ms")
    message(FATAL_ERROR "the level's last frame was not traced:\n${trace}")
  endif()
  set(last "${CMAKE_MATCH_1}")
  # The caption stands while the level's end sound plays: long enough to be
  # read at a glance.
  math(EXPR held "${last} - ${first}")
  if(held LESS 2300)
    message(FATAL_ERROR "the level's end shows only ${held} ms: its first frame at ${first} ms, its last at ${last} ms")
  endif()
  math(EXPR during "${first} + (${last} - ${first}) / 2")
  if(during EQUAL first)
    math(EXPR during "${first} + 1")
  endif()
  math(EXPR after "${last} + 1")
  zarbo_e2e_run("${folder}" "${keys}" ${ms} second "${during}:frame" "${after}:frame")
  set(expected "end wait's first frame at ${first} ms.*the frame on the screen saved as frame${during}\\.bmp"
               ".*its last frame at ${last} ms.*the frame on the screen saved as frame${after}\\.bmp")
  string(JOIN "" expected ${expected})
  if(NOT second MATCHES "${expected}")
    message(FATAL_ERROR "the second run did not save the frames of the level's end:\n${second}")
  endif()
  set(${waitVar} "${folder}/frame${during}.bmp" PARENT_SCOPE)
  set(${lastVar} "${folder}/frame${after}.bmp" PARENT_SCOPE)
endfunction()
