# Runs the zarbo program headless on freshly generated content, driven by
# scripted clicks and keys: on the title the new-game button opens the
# briefing, its team-selection button the team screen, where the player's
# first recruit is chosen, and the launch button there starts the level
# through the loading screen; its map loads, the bank's script switches on an
# event whose message the interface posts, Escape ends the level as failed,
# the debriefing follows and the quit button there ends the game. Screenshots
# (S) are taken on the title, on the team screen, while the level runs and on
# the debriefing.
# Checks the exit code, the trace (the map and the level's graphics pages
# load) and the screenshots, where the title with its buttons, the world and
# the in-game interface's control panel show.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
# The intro movie plays for the first two seconds. The content's buttons are
# 50 x 30: new game at (25, 490) on the title, team
# selection at (20, 490) on the briefing, launch at (281, 490) on the team
# screen, quit at (695, 490) on the debriefing.
file(WRITE "${WORK}_keys.txt"
     "3000:1f,3500:move:40:500,3500:click,4500:move:30:500,4500:click,5000:1f,5500:move:296:500,5500:click,7500:1f,8500:01,15000:1f,16000:move:710:500,16000:click")
zarbo_e2e_run("${WORK}" "${WORK}_keys.txt" 60000 trace)
if(NOT trace MATCHES "GameApp: [0-9]+ frames drawn, ending in state 2")
  message(FATAL_ERROR "zarbo did not end in the front end:\n${trace}")
endif()
# The level's graphics list, its alpha page and the lights page all load.
if(trace MATCHES "Cannot Find|Graphics page|Alpha page")
  message(FATAL_ERROR "a graphics page did not load:\n${trace}")
endif()
# Every picture, font, sprite sheet and palette of the front end and the
# in-game interface loads.
if(trace MATCHES "the sheet does not load|the image is not shown|the palette is not loaded|XDSPLoadSpriteSet: cannot open|sprite set refused|could not be copied into its surface|(bmp|pal)\" did not load")
  message(FATAL_ERROR "a picture of the interface did not load:\n${trace}")
endif()
if(NOT trace MATCHES "Map: 8 pieces, 7 scripts, 6 events, 2 start positions, fail list 1, required 1, optional 2")
  message(FATAL_ERROR "the level's map was not loaded:\n${trace}")
endif()
# Level start builds the road network: the junction and its three lanes.
if(NOT trace MATCHES "Map: road network of 3 lanes, 1 junctions, 0 road items, [0-9]+ spawn areas, 2 entry lanes")
  message(FATAL_ERROR "the level's road network was not built:\n${trace}")
endif()
# The bank's script switches on its event, whose message (level string 4, the
# bank is open) reaches the interface.
if(NOT trace MATCHES "Event Bank opens \\(type 13\\) is on" OR NOT trace MATCHES "Interface: message 12292 \\(kind 0\\) posted")
  message(FATAL_ERROR "the bank's script did not post its message:\n${trace}")
endif()
# The team screen sent the crew off; Escape ended the level as failed.
if(NOT trace MATCHES "state FrontEnd -> NewLevel.*state NewLevel -> LoadingScreen.*state InGame -> MissionFailed.*end code 13 \\(failed\\).*state MissionFailed -> FrontEnd")
  message(FATAL_ERROR "the level was not launched from the team screen and left by Escape:\n${trace}")
endif()
if(NOT EXISTS "${WORK}/dump0000.bmp" OR NOT EXISTS "${WORK}/dump0001.bmp" OR NOT EXISTS "${WORK}/dump0002.bmp"
   OR NOT EXISTS "${WORK}/dump0003.bmp")
  message(FATAL_ERROR "the screenshots were not written:\n${trace}")
endif()
foreach(dump dump0000 dump0001 dump0002 dump0003)
  file(READ "${WORK}/${dump}.bmp" header LIMIT 26 HEX)
  # "BM", then the width 800 (0x320) and height 600 (0x258) at bytes 18 and 22.
  if(NOT header MATCHES "^424d" OR NOT header MATCHES "2003000058020000$")
    message(FATAL_ERROR "the screenshot ${dump} is not an 800 x 600 BMP: ${header}")
  endif()
endforeach()
# The title: its background's second band (80, 0, 175) at row 100, and the
# lit face (112, 132, 180) of the first picture of the new-game button's hover
# animation at (40, 500) and of the quit button's at (710, 500), each as the
# 16-bit screen keeps it, stored blue first.
macro(pixel_at dump x y out)
  math(EXPR offset "54 + (599 - ${y}) * 2400 + 3 * ${x}")
  file(READ "${WORK}/${dump}.bmp" ${out} OFFSET ${offset} LIMIT 3 HEX)
endmacro()
pixel_at(dump0000 400 100 titleBand)
pixel_at(dump0000 40 500 newGameButton)
pixel_at(dump0000 710 500 quitButton)
if(NOT titleBand STREQUAL "a80050" OR NOT newGameButton STREQUAL "b08470" OR NOT quitButton STREQUAL "b08470")
  message(FATAL_ERROR "the title with its buttons is not on the screen: ${titleBand}, ${newGameButton}, ${quitButton}")
endif()
# The team screen: its background's dark box round the recruits (16, 20, 34)
# at row 100, and the white frame of the chosen first recruit at (30, 98).
pixel_at(dump0001 400 100 teamBand)
pixel_at(dump0001 30 98 chosenFrame)
if(NOT teamBand STREQUAL "201410" OR NOT chosenFrame STREQUAL "f8fcf8")
  message(FATAL_ERROR "the team screen with the first recruit chosen is not on the screen: ${teamBand}, ${chosenFrame}")
endif()
# The debriefing: its background's light strip under the level's name
# (222, 214, 188) at row 100.
pixel_at(dump0003 400 100 debriefBand)
if(NOT debriefBand STREQUAL "b8d4d8")
  message(FATAL_ERROR "the debriefing is not on the screen: ${debriefBand}")
endif()
# While the level runs the main view shows its ground tiles: down 16 rows of
# screen column 100 (one tile's height) the sand's grain in more than one
# shade, none of them black. Rows of the 24-bit picture run bottom up from
# byte 54, 2400 bytes each.
set(tileColours "")
foreach(y RANGE 96 111)
  math(EXPR at "54 + (599 - ${y}) * 2400 + 3 * 100")
  file(READ "${WORK}/dump0002.bmp" pixel OFFSET ${at} LIMIT 3 HEX)
  if(pixel STREQUAL "000000")
    message(FATAL_ERROR "the running level's tiles leave row ${y} black")
  endif()
  list(APPEND tileColours ${pixel})
endforeach()
list(REMOVE_DUPLICATES tileColours)
list(LENGTH tileColours tileColourCount)
if(tileColourCount LESS 2)
  message(FATAL_ERROR "the running level's tiles are not on the screen: ${tileColours}")
endif()
# The in-game interface draws the control panel along the screen's bottom:
# frame 3 of its sheet, 120 rows high from row 480, its black rim on row 480
# and its clock strip (28, 34, 52) below, stored blue first; the row above is
# the world's.
math(EXPR panelTop "54 + (599 - 480) * 2400 + 3 * 100")
math(EXPR panelStrip "54 + (599 - 489) * 2400 + 3 * 100")
math(EXPR abovePanel "54 + (599 - 479) * 2400 + 3 * 100")
file(READ "${WORK}/dump0002.bmp" panelTopPixel OFFSET ${panelTop} LIMIT 3 HEX)
file(READ "${WORK}/dump0002.bmp" panelStripPixel OFFSET ${panelStrip} LIMIT 3 HEX)
file(READ "${WORK}/dump0002.bmp" abovePanelPixel OFFSET ${abovePanel} LIMIT 3 HEX)
if(NOT panelTopPixel STREQUAL "000000" OR NOT panelStripPixel STREQUAL "302018" OR abovePanelPixel STREQUAL "000000")
  message(FATAL_ERROR "the control panel is not along the screen's bottom: ${abovePanelPixel}, ${panelTopPixel}, ${panelStripPixel}")
endif()
# The mini map at (675, 504), on the screenshot that shows the running level
# (the one with the control panel): the level's 110 x 72 map picture (its
# sand, (200, 172, 112)), the view rectangle drawn half green over the sand
# and the crew member's orange dot, wherever the view and the crew stand.
set(levelDump "")
foreach(dump dump0000 dump0001 dump0002)
  if(EXISTS "${WORK}/${dump}.bmp" AND levelDump STREQUAL "")
    file(READ "${WORK}/${dump}.bmp" panelPixel OFFSET ${panelStrip} LIMIT 3 HEX)
    if(panelPixel STREQUAL "302018")
      set(levelDump ${dump})
    endif()
  endif()
endforeach()
set(mapSeen 0)
set(rectangleSeen 0)
set(crewSeen 0)
foreach(y RANGE 504 575)
  math(EXPR at "54 + (599 - ${y}) * 2400 + 3 * 675")
  file(READ "${WORK}/${levelDump}.bmp" row OFFSET ${at} LIMIT 330 HEX)
  string(REGEX MATCHALL "......" pixels "${row}")
  foreach(colour 70acc8 38d060 1078f8)
    list(FIND pixels ${colour} found)
    if(NOT found EQUAL -1)
      if(colour STREQUAL "70acc8")
        set(mapSeen 1)
      elseif(colour STREQUAL "38d060")
        set(rectangleSeen 1)
      else()
        set(crewSeen 1)
      endif()
    endif()
  endforeach()
endforeach()
if(NOT mapSeen OR NOT rectangleSeen OR NOT crewSeen)
  message(FATAL_ERROR "the mini map does not show on ${levelDump}: picture ${mapSeen}, view ${rectangleSeen}, crew ${crewSeen}")
endif()
