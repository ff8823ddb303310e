# Checks of a run that goes into the level and idles until its countdown
# fails it (e2e_failed_keys.txt), on the run in ${RUN} with its ${trace}:
# the level is launched from the team screen, its countdown runs out and its
# fail list ends it as failed (no key did), the debriefing shows the level's
# debriefing texts of group 2 and its quit button ends the game.
if(NOT trace MATCHES "GameApp: [0-9]+ frames drawn, ending in state 2")
  message(FATAL_ERROR "zarbo did not end in the front end:\n${trace}")
endif()
if(NOT trace MATCHES "state FrontEnd -> NewLevel.*state NewLevel -> LoadingScreen.*state LevelStart -> InGame")
  message(FATAL_ERROR "the level was not launched from the team screen:\n${trace}")
endif()
if(NOT trace MATCHES "state LevelStart -> InGame.*Map: the level countdown has run out.*Map: event [0-9]+ of the fail list is on; the level fails.*InGame: the level has ended with code 13.*state InGame -> MissionFailed.*end code 13 \\(failed\\).*state MissionFailed -> FrontEnd")
  message(FATAL_ERROR "the level did not fail when its countdown ran out:\n${trace}")
endif()
# Time is short before it is up: the level's time-window event comes on when
# a fifth of the countdown is left, the bank's script shows the warning in
# the dialog panel and its voice plays, all before "Time is up".
if(NOT trace MATCHES "state LevelStart -> InGame.*Event Time is short \\(type 8\\) is on\n.*Interface: message 12296 \\(kind 1\\) posted\n.*Voice-over Data.VO.TimeShort\\.wav plays.*Map: the level countdown has run out")
  message(FATAL_ERROR "no spoken time-is-short warning came before the time was up:\n${trace}")
endif()
if(trace MATCHES "Map: the level countdown has run out.*Interface: message 12296")
  message(FATAL_ERROR "the time-is-short warning came after the time was up:\n${trace}")
endif()
if(trace MATCHES "the level's goals are met")
  message(FATAL_ERROR "an idle level was completed:\n${trace}")
endif()

# The debriefing shows the texts of group 2 of the level's debriefing file
# (in English, the first language), joined. A "[StringGroup]" line gives the
# group of the text that follows it; a "\n" in a text is a line break, which
# the trace shows as it stands.
set(expected "")
set(debriefFile "${RUN}/Levels/Desert/1_Desert_Debriefing.txt")
if(EXISTS "${debriefFile}")
  file(STRINGS "${debriefFile}" lines)
  set(group 0)
  set(language English)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[StringLang\\] *([A-Za-z]*)")
      set(language "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\\[StringGroup\\] *([0-9]+)")
      set(group ${CMAKE_MATCH_1})
    elseif(line MATCHES "^\\[StringText\\] ?(.*)$")
      if(group EQUAL 2 AND language STREQUAL "English")
        string(APPEND expected "${CMAKE_MATCH_1}")
      endif()
      set(group 0)
    endif()
  endforeach()
  if(expected STREQUAL "")
    message(FATAL_ERROR "the level's debriefing file has no English text of group 2")
  endif()
endif()
string(REPLACE "\r\n" "\\n" shownTrace "${trace}")
string(FIND "${shownTrace}" "Debriefing: string group 2: \"${expected}\"\n" debriefAt)
if(debriefAt EQUAL -1)
  message(FATAL_ERROR "the debriefing did not show the level's group-2 text \"${expected}\":\n${trace}")
endif()

# The level's script puts the job into the message log at the start, which
# makes it the player's objective: the debriefing lists it, not done, with
# the red cross before it (at 235, 393; stored blue first).
if(NOT trace MATCHES "state LevelStart -> InGame.*Interface: message 12289 \\(kind 0\\) posted.*Debriefing: objective 1 \"Rob the bank\\.\" not done\n")
  message(FATAL_ERROR "the debriefing does not list the level's objective, not done:\n${trace}")
endif()

# Screenshots: the title, the team screen, the level (the control panel along
# the bottom: its clock strip at row 505; tiles above it), the debriefing (its
# background's light strip under the level's name at row 100) last.
string(REGEX MATCHALL "GameDisplay: screenshot dump[0-9]+\\.bmp" shots "${trace}")
list(LENGTH shots shotCount)
if(shotCount LESS 4)
  message(FATAL_ERROR "too few screenshots were written:\n${trace}")
endif()
math(EXPR last "${shotCount} - 1")
list(GET shots ${last} lastShot)
string(REGEX REPLACE ".* " "" lastShot "${lastShot}")
zarbo_pixel("${RUN}/${lastShot}" 400 100 debriefBand)
if(NOT debriefBand STREQUAL "b8d4d8")
  message(FATAL_ERROR "the debriefing is not on the last screenshot ${lastShot}: ${debriefBand}")
endif()
zarbo_pixel("${RUN}/${lastShot}" 236 394 objectiveMark)
if(NOT objectiveMark STREQUAL "202cd0")
  message(FATAL_ERROR "the debriefing ${lastShot} shows no objective not done: ${objectiveMark}")
endif()
zarbo_pixel("${RUN}/dump0002.bmp" 100 505 panelTop)
zarbo_pixel("${RUN}/dump0002.bmp" 100 100 world)
if(NOT panelTop STREQUAL "302018" OR world STREQUAL "000000")
  message(FATAL_ERROR "the level is not on the screenshot dump0002.bmp: ${panelTop}, ${world}")
endif()
