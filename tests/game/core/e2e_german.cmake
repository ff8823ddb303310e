# End-to-end run of the front-end path in German (e2e_front_end_path.cmake):
# the German intro movie plays, and it sounds unlike the English one (a short
# English run to the title gives the comparison); the briefing shows the
# German texts (when the content has them), unlike the English golden image;
# golden image of the German briefing. The generated content holds every
# text in both languages: neither run says on stderr ("zarbo: <file>: ...")
# that a file of it falls short.
include(${CMAKE_CURRENT_LIST_DIR}/e2e_front_end_path.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake)

set(englishWork "${WORK}_english")
set(germanWork "${WORK}")

# The English intro alone: content, then two and a half seconds of the run.
file(WRITE "${englishWork}_keys.txt" "")
set(ENV{ZARBO_HEADLESS_AUDIO} "${englishWork}/capture.wav")
zarbo_e2e_run("${englishWork}" "${englishWork}_keys.txt" 2500 englishTrace)
if(NOT englishTrace MATCHES "MoviePlayer: playing Data\\\\Fmv\\\\intro\\.mpg")
  message(FATAL_ERROR "the English intro did not play:\n${englishTrace}")
endif()

zarbo_front_end_path(German intro.ger.mpg)

foreach(run englishTrace trace)
  string(REGEX MATCH "zarbo: [^\n:]+: [^\n]*" contentLine "${${run}}")
  if(contentLine)
    message(FATAL_ERROR "a content file falls short: \"${contentLine}\"")
  endif()
endforeach()

zarbo_capture_window("${englishWork}/capture.wav" 200 1800 englishIntro)
zarbo_capture_window("${capture}" 200 1800 germanIntro)
if(englishIntro STREQUAL germanIntro)
  message(FATAL_ERROR "the German intro sounds like the English one")
endif()
# The briefing's texts differ when the content gives them in German.
set(germanTexts "")
if(EXISTS "${WORK}/Levels/Desert/1_Desert_Briefing.txt")
  file(STRINGS "${WORK}/Levels/Desert/1_Desert_Briefing.txt" germanTexts REGEX "\\[StringLang\\] *German")
endif()
if(NOT germanTexts)
  message(STATUS "the content's briefing has no German texts: the German briefing is not compared")
elseif(NOT EXISTS "${ZARBO_GOLDEN_DIR}/front_end_briefing.bmp")
  message(FATAL_ERROR "the English briefing's golden image is not stored yet (zarbo_e2e_front_end stores it)")
else()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/dump0001.bmp"
                          "${ZARBO_GOLDEN_DIR}/front_end_briefing.bmp" RESULT_VARIABLE differs)
  if(differs EQUAL 0)
    message(FATAL_ERROR "the German briefing looks like the English one")
  endif()
endif()
zarbo_golden("${WORK}/dump0001.bmp" german_briefing)
