# One headless run of the zarbo program on freshly generated content.
#
#   include(e2e_path_run.cmake)
#   zarbo_e2e_run(<folder> <input list file> <ms> <trace variable> [<entry>...])
#
# writes the content into <folder> (emptied first), runs ${ZARBO} there on the
# headless backend for <ms> milliseconds of virtual time with the input list
# (extra entries, such as "8801:frame", are added to a copy of it), and sets
# <trace variable> to its trace, which is also kept as <folder>/trace.txt.
# A run that does not end with exit code 0 fails the test.
function(zarbo_e2e_run folder keys ms traceVar)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${CONTENT_TOOL}" "${folder}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the content tool failed: ${result}")
  endif()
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
  set(${traceVar} "${trace}" PARENT_SCOPE)
endfunction()

# The 24-bit pixel (x, y) of a BMP the game or the headless display saved,
# 800 x 600, as hexadecimal bytes blue first.
function(zarbo_pixel bmp x y out)
  math(EXPR offset "54 + (599 - ${y}) * 2400 + 3 * ${x}")
  file(READ "${bmp}" pixel OFFSET ${offset} LIMIT 3 HEX)
  set(${out} "${pixel}" PARENT_SCOPE)
endfunction()
