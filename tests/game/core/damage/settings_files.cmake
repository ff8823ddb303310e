# The settings file as players keep it, through headless runs of the real
# program on a copy of the generated content (${CONTENT}) in ${WORK}:
#
# 1. A settings path that goes into a folder that is not there and out of it
#    again by "..", into the content and a folder "GRAPHICS" spelt otherwise
#    than the content's "graphics": one line says the settings are not saved,
#    no folder is made, and the next run draws the title, with the content's
#    pictures, as a run before it did.
# 2. The README's German lines as editors save them: without a newline after
#    the last line, with CRLF line ends and none after the last, or after a
#    UTF-8 byte-order mark. Each is read whole: the game plays German (its
#    German intro plays), no line names the file, no copy is kept, and the
#    settings are saved. A last line that does not read whole (a quote not
#    closed) is named damaged still.
# 3. A damaged settings file made read-only, so that it is not replaced: the
#    copy kept of it is a file of its own, which writing into the settings
#    file in place leaves as it was.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/run_checks.cmake")

# Runs the title for `ms` with the trace on, the intro skipped at 0.1 s and
# `keys` after it; `out` gets the trace.
function(run settings ms keys out)
  zarbo_headless_env("${WORK}" "${settings}")
  set(ENV{ZARBO_HEADLESS_MS} ${ms})
  set(ENV{ZARBO_HEADLESS_KEYS} "100:01${keys}")
  set(ENV{ZARBO_TRACE} 1)
  zarbo_run_expecting(0 trace)
  set(${out} "${trace}" PARENT_SCOPE)
endfunction()

# 1. Through a missing folder and "..", into the content, whose "Graphics"
# is spelt "graphics" here: the game's "Graphics\..." would find a folder
# "GRAPHICS" as well as it. The title is taken (S at 1.5 s) before and after.
file(RENAME "${WORK}/Graphics" "${WORK}/graphics")
set(settled "${WORK}/settled.txt")
file(WRITE "${settled}" "zarbo-settings 1\n")
run("${settled}" 2000 ",1500:1f" before)
get_filename_component(content_name "${WORK}" NAME)
set(missing "${WORK}.missing")
file(REMOVE_RECURSE "${missing}")
run("${missing}/../${content_name}/GRAPHICS/settings.txt" 1000 "" trace)
said_once("${trace}" "GRAPHICS/settings.txt"
          "cannot be written: the folder [^\n]*/${content_name}\\.missing is not made: it is not there, and the path leaves it again by \"\\.\\.\"; the settings of this run are not saved")
file(GLOB made LIST_DIRECTORIES true "${missing}" "${WORK}/GRAPHICS")
if(made)
  message(FATAL_ERROR "a folder is made for the settings named through \"..\": ${made}\n${trace}")
endif()
run("${settled}" 2000 ",1500:1f" after)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/dump0000.bmp" "${WORK}/dump0001.bmp"
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0 OR after MATCHES "[Gg]raphics[^\n]*(cannot be|does not load|Cannot Find)")
  message(FATAL_ERROR "the run after the settings named through \"..\" does not draw the title as the run before:\n${after}")
endif()

# 2. The README's lines as editors save them.
string(ASCII 239 187 191 bom)
set(header "zarbo-settings 1")
set(key "key user \"Software\\Morvelsoft\\Quorvex\\Zarbo\"")
set(german "value \"GameLan\" string 4765726d616e00")
set(editors
    "no_newline_after_the_last_line|${header}\n${key}\n${german}"
    "crlf_none_after_the_last_line|${header}\r\n${key}\r\n${german}"
    "byte_order_mark|${bom}${header}\n${key}\n${german}\n")
foreach(case IN LISTS editors)
  string(REGEX MATCH "^[^|]*" name "${case}")
  string(REGEX REPLACE "^[^|]*\\|" "" text "${case}")
  set(file "${WORK}/${name}.txt")
  file(WRITE "${file}" "${text}")
  run("${file}" 1000 "" trace)
  file(READ "${file}" saved)
  if(NOT trace MATCHES "playing Data\\\\Fmv\\\\intro\\.ger\\.mpg" OR trace MATCHES "zarbo: [^\n]*/${name}\\.txt: "
     OR EXISTS "${file}.damaged" OR NOT saved MATCHES "^zarbo-settings 1\n")
    message(FATAL_ERROR "${name}: the settings are not read whole, in German:\n${saved}\n${trace}")
  endif()
endforeach()
set(file "${WORK}/quote_not_closed.txt")
file(WRITE "${file}" "${header}\n${key}\n${german}\nkey user \"Software\\Other")
run("${file}" 1000 "" trace)
said_in_turn("${trace}" "quote_not_closed.txt" "is damaged, .* kept as [^\n]*/quote_not_closed.txt.damaged$"
             "the settings are saved anew, the damaged file as it was is kept as [^\n]*/quote_not_closed.txt.damaged$")

# 3. The copy kept of a damaged file that is not replaced.
file(MAKE_DIRECTORY "${WORK}/readonly")
set(file "${WORK}/readonly/settings.txt")
file(WRITE "${file}" "${header}\n${key}\nkey user Software\n${german}\n")
file(CHMOD "${file}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
run("${file}" 1000 "" trace)
said_in_turn("${trace}" "settings.txt" "is damaged, .* kept as [^\n]*/readonly/settings.txt.damaged$"
             "cannot be written: Permission denied, the settings of this run are not saved$")
file(SHA256 "${file}.damaged" kept_before)
file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(APPEND "${file}" "value \"Volume\" dword 07000000\n")
file(SHA256 "${file}.damaged" kept_after)
execute_process(COMMAND stat -c %i "${file}" "${file}.damaged" OUTPUT_VARIABLE inodes)
string(REGEX MATCHALL "[0-9]+" inodes "${inodes}")
list(LENGTH inodes count)
list(GET inodes 0 file_inode)
list(GET inodes -1 kept_inode)
if(NOT kept_before STREQUAL kept_after OR NOT count EQUAL 2 OR file_inode STREQUAL kept_inode)
  message(FATAL_ERROR "the copy kept changes with the settings file written in place (inodes ${inodes}):\n${trace}")
endif()
