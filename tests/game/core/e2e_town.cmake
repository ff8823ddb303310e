# A crew member walks behind the bank (e2e_town_keys.txt): the frame saved
# on its way shows the bank's wall where it walks, its selection marks drawn
# over the wall, and is compared with its golden image. Then it buys a
# crowbar in the hardware shop: the cash goes down by its price, and the
# crowbar shows in its slots.
include("${CMAKE_CURRENT_LIST_DIR}/e2e_path_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/e2e_golden.cmake")
zarbo_e2e_run("${WORK}" "${CMAKE_CURRENT_LIST_DIR}/e2e_town_keys.txt" 25500 trace)
set(steps
    "state LevelStart -> InGame"
    "Interface: order 10 posted, 1 crew members"
    "Interface: order 1 posted \\(command mode 1\\)"
    "Interface: context menu opened on object 6/3"
    "Interface: order 1 posted on object 6/3 \\(code 11\\)"
    "Interface: item 68 bought for")
zarbo_e2e_expect_steps("${trace}" "the walk behind the bank and the purchase" steps)
set(frame "${WORK}/frame9500.bmp")
if(NOT EXISTS "${frame}")
  message(FATAL_ERROR "the frame behind the bank was not written:\n${trace}")
endif()
# Between the selection marks, where the crew member walks, the bank's shaded
# south wall (139, 117, 82 as the 16-bit screen keeps it, stored blue first).
zarbo_pixel("${frame}" 572 180 hidden)
if(NOT hidden STREQUAL "52758b")
  message(FATAL_ERROR "the bank's wall does not hide the crew member behind it: ${hidden}")
endif()
zarbo_golden("${frame}" town_behind_bank)

# The purchase: the crowbar's price is taken from the cash, and the crowbar
# is in the crew member's slots.
string(REGEX MATCH "Interface: item 68 bought for \\$([0-9]+), cash \\$([0-9]+) -> \\$([0-9]+), ([a-z ]+) the buyer's slots"
       bought "${trace}")
if(NOT bought)
  message(FATAL_ERROR "the crowbar was not bought:\n${trace}")
endif()
math(EXPR expected "${CMAKE_MATCH_2} - ${CMAKE_MATCH_1}")
if(NOT CMAKE_MATCH_1 EQUAL 25 OR NOT CMAKE_MATCH_3 EQUAL expected OR NOT CMAKE_MATCH_4 STREQUAL "in")
  message(FATAL_ERROR "the purchase went wrong: ${bought}")
endif()
# The crowbar's red bar in the crew member's second slot (213, 44, 32 as the
# screen keeps it, stored blue first).
set(frame "${WORK}/frame25000.bmp")
zarbo_pixel("${frame}" 129 520 slot)
if(NOT slot STREQUAL "202cd5")
  message(FATAL_ERROR "the crowbar is not in the crew member's slots: ${slot}")
endif()
zarbo_golden("${frame}" town_shop_bought)
