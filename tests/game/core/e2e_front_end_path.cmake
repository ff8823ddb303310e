# The front-end path of the end-to-end runs, shared by zarbo_e2e_front_end
# (English) and zarbo_e2e_german: on freshly generated content, the zarbo
# program runs headless through the input list e2e_front_end.keys: the intro
# movie, the title, New Game, the briefing (its voice plays), the team
# selection (the first recruit chosen), the equip screen (the shop's first
# item dragged onto the first recruit, paid for), the launch, the loading
# screen and the level's first frames by day.
#
#   include(e2e_front_end_path.cmake)
#   zarbo_front_end_path(<English|German> <intro movie file name>)
#
# checks the exit code, the trace, the team screen's chosen recruit and the
# captured sound, and leaves in the caller's scope `trace` (the run's trace),
# `capture` (the sound it played, a 16-bit stereo 44100 Hz WAVE file) and the
# screenshots ${WORK}/dump0000.bmp (title), dump0001 (briefing), dump0002
# (team selection), dump0003 (equip) and dump0004 (the level).
# Expects ZARBO, CONTENT_TOOL and WORK.

# The capture's bytes from `from` to `to` milliseconds of the run, as hex.
include(${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake)

function(zarbo_capture_window wav from to out)
  math(EXPR offset "44 + ${from} * 441 / 10 * 4")
  math(EXPR length "(${to} - ${from}) * 441 / 10 * 4")
  file(READ "${wav}" hex OFFSET ${offset} LIMIT ${length} HEX)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# Fails unless the capture holds sound (any sample not 0) in the window.
function(zarbo_expect_sound wav from to what)
  zarbo_capture_window("${wav}" ${from} ${to} hex)
  string(LENGTH "${hex}" digits)
  string(REPEAT "0" ${digits} silence)
  if(digits EQUAL 0 OR hex STREQUAL silence)
    message(FATAL_ERROR "${what}: the captured sound is silent from ${from} to ${to} ms")
  endif()
endfunction()

function(zarbo_expect_silence wav from to what)
  zarbo_capture_window("${wav}" ${from} ${to} hex)
  string(LENGTH "${hex}" digits)
  string(REPEAT "0" ${digits} silence)
  if(digits EQUAL 0 OR NOT hex STREQUAL silence)
    message(FATAL_ERROR "${what}: the captured sound is not silent from ${from} to ${to} ms")
  endif()
endfunction()

macro(zarbo_front_end_path language intro)
  # The language is a setting ("GameLan", a string with its closing 0, as hex).
  string(HEX "${language}" languageHex)
  set(ZARBO_E2E_SETTINGS
      "zarbo-settings 1\nkey user \"Software\\Morvelsoft\\Quorvex\\Zarbo\"\nvalue \"GameLan\" string ${languageHex}00\n")
  set(capture "${WORK}/capture.wav")
  set(ENV{ZARBO_HEADLESS_AUDIO} "${capture}")
  zarbo_e2e_run("${WORK}" "${CMAKE_CURRENT_LIST_DIR}/e2e_front_end.keys" 10500 trace)
  unset(ZARBO_E2E_SETTINGS)

  # The intro plays whole (two seconds, 50 frames) with its sound; then the
  # title, the briefing with its voice, the team selection and the equip
  # screen follow, and the launch goes through the loading screen into the
  # level, which runs when the window closes.
  string(REPLACE "." "\\." introPattern "${intro}")
  # The briefing speaks when its strings name a voice file.
  set(voiceStep "")
  if(EXISTS "${WORK}/Levels/Desert/1_Desert_Briefing.txt")
    file(STRINGS "${WORK}/Levels/Desert/1_Desert_Briefing.txt" voiceNames REGEX "\\[StringFilename\\]")
    if(voiceNames)
      set(voiceStep "Voice-over Data\\\\VO\\\\[^ ]+\\.wav plays")
    endif()
  endif()
  if(NOT voiceStep)
    message(STATUS "the content's briefing names no voice file: its voice is not checked")
  endif()
  set(steps
      "MoviePlayer: playing Data\\\\Fmv\\\\${introPattern} \\(320 x 240, with sound\\)"
      "MoviePlayer: Data\\\\Fmv\\\\${introPattern} stopped after 50 frames"
      "GameApp: state IntroMovie -> FrontEnd"
      "FrontEnd: screen 0 -> 1"
      "FrontEnd: screen 1 -> 6"
      ${voiceStep}
      "FrontEnd: screen 6 -> 8"
      "FrontEnd: screen 8 -> 10"
      "placed with crew member 0, row 0, cell 1"
      "bought for \\$[0-9]+, \\$[0-9]+ left"
      "FrontEnd: screen 10 -> 0"
      "GameApp: state FrontEnd -> NewLevel"
      "GameApp: state NewLevel -> LoadingScreen"
      "GameApp: state LoadingScreen -> LevelStart"
      "Level start: Levels\\\\Desert\\\\1_Desert\\.lvl"
      "GameApp: state LevelStart -> InGame"
      "World: the day ambience Data\\\\SFX\\\\Enviromental\\.Desert\\.Day\\.wav plays"
      "GameApp: [0-9]+ frames drawn, ending in state 17")
  zarbo_e2e_expect_steps("${trace}" "${language} front-end path" steps)
  # No voice-over, sound or movie failed to load on the way.
  if(trace MATCHES "Voice-over [^\n]* cannot be loaded|ambience [^\n]* cannot be loaded|MoviePlayer: cannot open")
    message(FATAL_ERROR "${language} front-end path: a sound or movie did not load:\n${trace}")
  endif()
  # The purchase lowered the cash by the item's price, from the 200 a new game starts with.
  string(REGEX MATCH "bought for \\$([0-9]+), \\$([0-9]+) left" bought "${trace}")
  set(price ${CMAKE_MATCH_1})
  set(left ${CMAKE_MATCH_2})
  math(EXPR spent "200 - ${left}")
  if(price EQUAL 0 OR NOT spent EQUAL price)
    message(FATAL_ERROR "${language} front-end path: the cash did not drop by the price: ${bought}")
  endif()

  foreach(dump dump0000 dump0001 dump0002 dump0003 dump0004)
    if(NOT EXISTS "${WORK}/${dump}.bmp")
      message(FATAL_ERROR "${language} front-end path: the screenshot ${dump} was not written:\n${trace}")
    endif()
  endforeach()
  # The team selection: the white frame of the chosen first recruit at (30, 98).
  math(EXPR offset "54 + (599 - 98) * 2400 + 3 * 30")
  file(READ "${WORK}/dump0002.bmp" chosenFrame OFFSET ${offset} LIMIT 3 HEX)
  if(NOT chosenFrame STREQUAL "f8fcf8")
    message(FATAL_ERROR "${language} front-end path: the first recruit is not chosen on the team screen: ${chosenFrame}")
  endif()

  # The sound: the intro's tone through the movie, silence on the title, the
  # briefing's voice after the New Game click at 3 s (its click sound lasts
  # 40 ms), and the desert's day ambience in the level.
  zarbo_expect_sound("${capture}" 200 1800 "the intro movie")
  zarbo_expect_silence("${capture}" 2200 2900 "the title")
  if(voiceStep)
    zarbo_expect_sound("${capture}" 3400 3600 "the briefing's voice")
  endif()
  zarbo_expect_sound("${capture}" 9600 10400 "the level's ambience")
endmacro()
