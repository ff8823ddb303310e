# A click's sound starts within one frame of the click. The new-game button
# on the title plays the front end's click sound ("FE.Mouse.Click"), here a
# known tone (from the wave tool) in place of the content's, so that the
# capture shows exactly where it starts. The button goes down at 1500 ms and
# up at 1550 ms, and the game takes it as a click once the double-click time
# (100 ms) has passed, at 1650 ms; the front end draws 20 frames a second, so
# the sound must start in the capture after 1650 ms and no later than 1700 ms
# (one frame on).
set(keys "${WORK}/click_keys.txt")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${keys}" "1500:move:40:500\n1500:click\n")
# The run's content, with the tone as the click sound.
file(REMOVE_RECURSE "${WORK}/run")
file(MAKE_DIRECTORY "${WORK}/run")
execute_process(COMMAND "${CONTENT_TOOL}" "${WORK}/run" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the content tool failed: ${result}")
endif()
file(MAKE_DIRECTORY "${WORK}/tones" "${WORK}/run/Data/SFX")
execute_process(COMMAND "${WAVE_TOOL}" "${WORK}/tones" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the wave tool failed: ${result}")
endif()
file(COPY_FILE "${WORK}/tones/pcm16_stereo.wav" "${WORK}/run/Data/SFX/FE.Mouse.Click.wav")
set(ENV{ZARBO_BACKEND} headless)
set(ENV{ZARBO_CONTENT} "${WORK}/run")
set(ENV{ZARBO_SETTINGS} "${WORK}/run/settings.txt")
set(ENV{ZARBO_TRACE} 1)
set(ENV{ZARBO_HEADLESS_MS} 2500)
set(ENV{ZARBO_HEADLESS_KEYS} "@${keys}")
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/run/capture.wav")
execute_process(COMMAND "${ZARBO}" WORKING_DIRECTORY "${WORK}/run" RESULT_VARIABLE result ERROR_VARIABLE trace
                TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zarbo ended with ${result}:\n${trace}")
endif()
if(trace MATCHES "Could not open \"Data\\\\SFX\\\\FE.Mouse.Click.wav\"")
  message(FATAL_ERROR "the click sound did not load:\n${trace}")
endif()
if(NOT trace MATCHES "Headless sound: the output opens at ([0-9]+) ms")
  message(FATAL_ERROR "the sound output did not open:\n${trace}")
endif()
set(opened ${CMAKE_MATCH_1})
# The capture: 16-bit stereo at 44100 Hz after a 44-byte header, from the
# moment the output opened. Frame f of it sounds at opened + f / 44.1 ms. A
# tone begins with a zero sample: the window ends one sample after 1700 ms.
math(EXPR takenFrame "(1650 - ${opened}) * 441 / 10")
math(EXPR frameLater "(1700 - ${opened}) * 441 / 10 + 2")
math(EXPR start "44 + 4 * (${takenFrame} - 2205)")
math(EXPR bytes "4 * (${frameLater} - ${takenFrame} + 2205)")
file(READ "${WORK}/run/capture.wav" samples OFFSET ${start} LIMIT ${bytes} HEX)
string(LENGTH "${samples}" got)
math(EXPR wanted "2 * ${bytes}")
if(NOT got EQUAL wanted)
  message(FATAL_ERROR "the capture is too short: ${got} of ${wanted} hexadecimal digits")
endif()
# The 50 ms before the click is taken are silent; the first sound comes by
# one frame after it.
string(REGEX MATCH "^(00000000)*" silent "${samples}")
string(LENGTH "${silent}" silentDigits)
math(EXPR firstSound "${takenFrame} - 2205 + ${silentDigits} / 8")
math(EXPR firstSoundMs "${opened} + ${firstSound} * 10 / 441")
if(silentDigits EQUAL got)
  message(FATAL_ERROR "no sound within one frame of the click (the capture is silent up to 1700 ms)")
endif()
if(firstSound LESS takenFrame)
  message(FATAL_ERROR "sound before the click was taken: at ${firstSoundMs} ms")
endif()
message(STATUS "the click's sound starts at ${firstSoundMs} ms, the click was taken at 1650 ms")
