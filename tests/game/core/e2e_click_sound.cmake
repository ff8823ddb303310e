# A click's sound starts within one frame of the click. The new-game button
# on the title plays the front end's click sound ("FE.Mouse.Click"), here a
# known tone (from the wave tool) in place of the content's, so that the
# capture shows exactly where it starts. The button goes down at 3540 ms and
# up at 3590 ms, and the game takes it as a click once the double-click time
# (100 ms) has passed, at 3690 ms; the front end draws 20 frames a second, so
# the sound must start in the capture after 3690 ms and no later than 3740 ms
# (one frame on). The intro movie plays first; after it the front end's
# frames fall at 40 ms past each 50.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
set(keys "${WORK}/click_keys.txt")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${keys}" "3540:move:40:500\n3540:click\n")
# The run's content, with the tone as the click sound.
zarbo_e2e_content("${WORK}/run")
file(MAKE_DIRECTORY "${WORK}/tones")
execute_process(COMMAND "${WAVE_TOOL}" "${WORK}/tones" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the wave tool failed: ${result}")
endif()
file(COPY_FILE "${WORK}/tones/pcm16_stereo.wav" "${WORK}/run/Data/SFX/FE.Mouse.Click.wav")
set(ENV{ZARBO_HEADLESS_AUDIO} "${WORK}/run/capture.wav")
zarbo_e2e_play("${WORK}/run" "${keys}" 4500 trace)
if(trace MATCHES "Could not open \"Data\\\\SFX\\\\FE.Mouse.Click.wav\"")
  message(FATAL_ERROR "the click sound did not load:\n${trace}")
endif()
if(NOT trace MATCHES "Headless sound: the output opens at ([0-9]+) ms")
  message(FATAL_ERROR "the sound output did not open:\n${trace}")
endif()
set(opened ${CMAKE_MATCH_1})
# The capture: 16-bit stereo at 44100 Hz after a 44-byte header, from the
# moment the output opened. Frame f of it sounds at opened + f / 44.1 ms. A
# tone begins with a zero sample: the window ends one sample after 3740 ms.
math(EXPR takenFrame "(3690 - ${opened}) * 441 / 10")
math(EXPR frameLater "(3740 - ${opened}) * 441 / 10 + 2")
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
  message(FATAL_ERROR "no sound within one frame of the click (the capture is silent up to 3740 ms)")
endif()
if(firstSound LESS takenFrame)
  message(FATAL_ERROR "sound before the click was taken: at ${firstSoundMs} ms")
endif()
message(STATUS "the click's sound starts at ${firstSoundMs} ms, the click was taken at 3690 ms")
