# What the runs of the real program on damaged or oddly named files share:
# one headless run of ${ZARBO} in ${WORK}, and the check that a file is said
# once on stderr.

# Runs the program; its exit status must be `status`; `out` gets its stderr.
function(zarbo_run_expecting status out)
  execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE errors
                  TIMEOUT 300)
  if(NOT result EQUAL status)
    message(FATAL_ERROR "zarbo ended with ${result}, not ${status}:\n${errors}")
  endif()
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()

# The lines that name `file`: exactly one, matching `expected`.
function(said_once errors file expected)
  string(REGEX REPLACE "([][.+*?()^$|\\\\])" "\\\\\\1" name "${file}")
  string(REPLACE ";" "," errors "${errors}")  # one list item per line
  string(REPLACE ";" "," expected "${expected}")
  string(REGEX MATCHALL "zarbo: [^\n]*/${name}: [^\n]*" lines "${errors}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT lines MATCHES "${expected}")
    message(FATAL_ERROR "${file} is said in ${count} lines, not once as \"${expected}\":\n${errors}")
  endif()
endfunction()

# The lines that name `file`: one for each of the patterns after `file`, in
# their order.
function(said_in_turn errors file)
  string(REGEX REPLACE "([][.+*?()^$|\\\\])" "\\\\\\1" name "${file}")
  string(REPLACE ";" "," errors "${errors}")
  string(REGEX MATCHALL "zarbo: [^\n]*/${name}: [^\n]*" lines "${errors}")
  list(LENGTH lines count)
  list(LENGTH ARGN expected)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${file} is said in ${count} lines, not ${expected}:\n${errors}")
  endif()
  foreach(line pattern IN ZIP_LISTS lines ARGN)
    if(NOT line MATCHES "${pattern}")
      message(FATAL_ERROR "${file}: \"${pattern}\" is not said in its turn:\n${errors}")
    endif()
  endforeach()
endfunction()

# The one-second headless run these checks start from: the content and the
# settings named, no input, no sound capture, no trace.
function(zarbo_headless_env content settings)
  set(ENV{ZARBO_BACKEND} headless)
  set(ENV{ZARBO_CONTENT} "${content}")
  set(ENV{ZARBO_SETTINGS} "${settings}")
  set(ENV{ZARBO_HEADLESS_MS} 1000)
  set(ENV{ZARBO_HEADLESS_KEYS} "")
  unset(ENV{ZARBO_HEADLESS_AUDIO})
  unset(ENV{ZARBO_TRACE})
endfunction()
