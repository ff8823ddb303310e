# End-to-end run of the front-end path in English (e2e_front_end_path.cmake),
# with golden images of the title, the briefing, the equip screen after the
# purchase and the level's first frames by day.
include(${CMAKE_CURRENT_LIST_DIR}/e2e_front_end_path.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake)

zarbo_front_end_path(English intro.mpg)
zarbo_golden("${WORK}/dump0000.bmp" front_end_title)
zarbo_golden("${WORK}/dump0001.bmp" front_end_briefing)
zarbo_golden("${WORK}/dump0003.bmp" front_end_equip)
zarbo_golden("${WORK}/dump0004.bmp" front_end_level_day)
