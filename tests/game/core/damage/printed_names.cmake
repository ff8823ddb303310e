# A name is printed as one line that always says what the game did. One
# headless run of the real program on a copy of the generated content
# (${CONTENT}) in a folder of about 3,000 characters, with the settings
# (ZARBO_SETTINGS) named by a path of about 4,000 characters through a folder
# whose name holds a newline followed by a line of its own ("zarbo: forged"),
# a tab, an escape sequence and 0x7f. The settings are a link to the
# content's "Globals", so the line that refuses them names the link, its
# target and the content folder, more than 10,000 characters in all.
#
# Stderr must hold no line that begins "zarbo: forged"; the refusal must be
# one line that shows the control characters escaped (\n, \t, \x1b, \x7f),
# shows the settings' long name whole, and ends by saying what the game does.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
string(REPEAT "c" 250 long)
set(root "${WORK}/content")
foreach(i RANGE 10)
  string(APPEND root "/${long}")
endforeach()
file(MAKE_DIRECTORY "${root}")
file(COPY "${CONTENT}/" DESTINATION "${root}")

# The settings are named from the working directory (${WORK}), so that their
# shown name starts the same wherever the tests are built.
string(ASCII 10 newline)
string(ASCII 9 tab)
string(ASCII 27 escape)
string(ASCII 127 delete)
set(settings "names/odd${newline}zarbo: forged line${tab}${escape}[31mred${delete}")
string(REPEAT "s" 250 part)
foreach(i RANGE 14)
  string(APPEND settings "/${part}")
endforeach()
file(MAKE_DIRECTORY "${WORK}/${settings}")
string(APPEND settings "/settings.txt")
string(LENGTH "${settings}" length)
if(length LESS 3800)
  message(FATAL_ERROR "the settings' name is ${length} characters, not about 4,000")
endif()
file(CREATE_LINK "${root}/Globals" "${WORK}/${settings}" SYMBOLIC)

include("${CMAKE_CURRENT_LIST_DIR}/run_checks.cmake")
zarbo_headless_env("${root}" "${settings}")
zarbo_run_expecting(0 errors)

if(errors MATCHES "(^|\n)zarbo: forged")
  message(FATAL_ERROR "a name's newline made a line of its own:\n${errors}")
endif()
string(REGEX MATCHALL "zarbo: names/odd[^\n]*" refusal "${errors}")
string(REGEX MATCHALL "(^|\n)zarbo: names/" starts "${errors}")
list(LENGTH starts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the settings are named in ${count} lines, not one:\n${errors}")
endif()
set(shown [[zarbo: names/odd\nzarbo: forged line\t\x1b[31mred\x7f]])
string(REPEAT "/${part}" 15 parts)
string(APPEND shown "${parts}/settings.txt: it (a link to ")
string(FIND "${refusal}" "${shown}" at)
string(FIND "${refusal}" "${escape}" raw)
if(NOT at EQUAL 0 OR NOT raw EQUAL -1)
  message(FATAL_ERROR "the settings' name is not shown escaped and whole:\n${refusal}")
endif()
if(NOT refusal MATCHES "is a file of the game's content in [^\n]*/${long}, not a settings file; the settings start from their defaults and are not saved$")
  message(FATAL_ERROR "the refusal does not say what the game does:\n${refusal}")
endif()

# The run's own lines show names the same way: content in a folder whose name
# holds a newline and a forged line. The capture named at its "Globals" is
# refused before the run starts, in one line; a run without the capture ends
# with its one closing line naming that folder escaped.
set(odd "${WORK}/odd${newline}zarbo: forged content${tab}")
file(MAKE_DIRECTORY "${odd}")
file(COPY "${CONTENT}/" DESTINATION "${odd}")
set(ENV{ZARBO_CONTENT} "${odd}")
unset(ENV{ZARBO_SETTINGS})
set(ENV{ZARBO_HEADLESS_AUDIO} "${odd}/Globals")
zarbo_run_expecting(2 errors)
set(odd_shown [[odd\nzarbo: forged content\t]])
if(errors MATCHES "(^|\n)zarbo: forged" OR NOT errors MATCHES "^zarbo: ZARBO_HEADLESS_AUDIO=\"[^\n]*/")
  message(FATAL_ERROR "the capture's refusal is not one line:\n${errors}")
endif()
string(FIND "${errors}" "${odd_shown}/Globals\" cannot be written: " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the capture's refusal does not show its name escaped:\n${errors}")
endif()
unset(ENV{ZARBO_HEADLESS_AUDIO})
zarbo_run_expecting(0 errors)
string(FIND "${errors}" "${odd_shown} ended with exit status 0" at)
if(errors MATCHES "(^|\n)zarbo: forged" OR at EQUAL -1)
  message(FATAL_ERROR "the closing line does not show the content folder escaped:\n${errors}")
endif()
