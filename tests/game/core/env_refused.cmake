# Every environment value the program cannot take is refused before the run
# starts: one line on stderr that names the variable and says why, and exit
# status 2 (1 for ZARBO_BACKEND). Runs the real program, headless.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/folder")
# Not empty, so that no line about the content folder comes first.
file(WRITE "${WORK}/content.txt" "")
file(WRITE "${WORK}/file" "")
# Links that go round in a loop: one at a list file's name, one a folder.
file(CREATE_LINK selfl "${WORK}/selfl" SYMBOLIC)
file(CREATE_LINK loop "${WORK}/loop" SYMBOLIC)
execute_process(COMMAND mkfifo "${WORK}/pipe" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed: ${made}")
endif()
# A list file one byte over its limit, and an entry of 100 kB.
string(REPEAT "," 1048577 huge)
file(WRITE "${WORK}/huge.txt" "${huge}")
string(REPEAT "z" 100000 long)
set(long "100:${long}")
string(SUBSTRING "${long}" 0 40 longShown)

# <variable>|<value>|<exit status>|<words in the line>; @WORK@ is the work
# folder, @LONG@ the entry of 100 kB.
set(cases
    "ZARBO_TRACE|0|2|ZARBO_TRACE=\"0\" is not 1 (on) or empty (off)"
    "ZARBO_TRACE|no|2|ZARBO_TRACE=\"no\" is not 1"
    "ZARBO_TRACE|false|2|ZARBO_TRACE=\"false\" is not 1"
    "ZARBO_WINDOW|0x0|2|ZARBO_WINDOW=\"0x0\" is not <width>x<height> from 64x48 to 16384x16384"
    "ZARBO_WINDOW|-1x-1|2|ZARBO_WINDOW=\"-1x-1\" is not <width>x<height>"
    "ZARBO_WINDOW|text|2|ZARBO_WINDOW=\"text\" is not <width>x<height>"
    "ZARBO_WINDOW|800x600junk|2|ZARBO_WINDOW=\"800x600junk\" is not <width>x<height>"
    "ZARBO_HEADLESS_AUDIO|@WORK@/file/audio.wav|2|audio.wav\" cannot be written: Not a directory"
    "ZARBO_HEADLESS_AUDIO|@WORK@/folder|2|folder\" cannot be written: Is a directory"
    "ZARBO_HEADLESS_AUDIO|@WORK@/pipe|2|pipe\" cannot be written: it is not a plain file"
    "ZARBO_HEADLESS_KEYS|@@WORK@/huge.txt|2|huge.txt\" cannot be read (larger than the limit of 1 MiB (1048576 bytes)"
    "ZARBO_HEADLESS_KEYS|@@WORK@/pipe|2|pipe\" cannot be read (it is not a plain file)"
    "ZARBO_HEADLESS_KEYS|@@WORK@/selfl|2|selfl\" cannot be read (the links on its path go round in a loop)"
    "ZARBO_HEADLESS_KEYS|@@WORK@/loop/keys.txt|2|keys.txt\" cannot be read (the links on its path go round in a loop)"
    "ZARBO_HEADLESS_AUDIO|@WORK@/loop/audio.wav|2|audio.wav\" cannot be written: the links on its path go round in a loop"
    "ZARBO_HEADLESS_AUDIO|@WORK@/selfl|2|selfl\" cannot be written: the links on its path go round in a loop"
    "ZARBO_HEADLESS_KEYS|+100:01|2|input entry \"+100:01\" does not start with <ms>:"
    "ZARBO_HEADLESS_KEYS| 100:01|2|input entry \" 100:01\" does not start with <ms>:"
    "ZARBO_HEADLESS_KEYS|100:move:+40:5|2|input entry \"100:move:+40:5\" is not a scan code"
    "ZARBO_HEADLESS_KEYS|100:move:-0:5|2|input entry \"100:move:-0:5\" is not a scan code"
    "ZARBO_HEADLESS_KEYS|@LONG@|2|input entry \"${longShown}...\" is not a scan code"
    "ZARBO_HEADLESS_KEYS|100:move:800:300|2|input entry \"100:move:800:300\" moves the pointer off the 800 x 600 screen"
    "ZARBO_HEADLESS_KEYS|100:move:10:-1|2|input entry \"100:move:10:-1\" moves the pointer off the 800 x 600 screen"
    "ZARBO_HEADLESS_MS|5s|2|ZARBO_HEADLESS_MS=\"5s\" is not a whole number"
    "ZARBO_BACKEND|windowed|1|ZARBO_BACKEND=\"windowed\" is not a backend")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 variable)
  list(GET fields 1 value)
  list(GET fields 2 status)
  list(GET fields 3 words)
  string(REPLACE "@WORK@" "${WORK}" value "${value}")
  string(REPLACE "@LONG@" "${long}" value "${value}")
  foreach(name ZARBO_TRACE ZARBO_WINDOW ZARBO_HEADLESS_AUDIO ZARBO_HEADLESS_KEYS ZARBO_HEADLESS_MS)
    unset(ENV{${name}})
  endforeach()
  set(ENV{ZARBO_BACKEND} headless)
  set(ENV{ZARBO_CONTENT} "${WORK}")
  set(ENV{ZARBO_SETTINGS} "${WORK}/settings.txt")
  set(ENV{${variable}} "${value}")
  execute_process(COMMAND "${ZARBO}" RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
  string(SUBSTRING "${value}" 0 60 shown)
  string(FIND "${errors}" "${words}" at)
  string(REGEX MATCHALL "\n" ends "${errors}")
  list(LENGTH ends lines)
  if(NOT result EQUAL status OR at EQUAL -1 OR NOT lines EQUAL 1 OR NOT errors MATCHES "^zarbo: ")
    message(FATAL_ERROR "${variable}=${shown}: ended with ${result} and ${lines} lines, not ${status} and one line "
                        "with \"${words}\":\n${errors}")
  endif()
endforeach()
# The audio file that was tried is not left behind, nor a settings file.
if(EXISTS "${WORK}/settings.txt" OR EXISTS "${WORK}/file/audio.wav")
  message(FATAL_ERROR "a refused run wrote a file")
endif()
