# Checks of one run of the robbery's input list for zarbo_e2e_same_runs: the
# bank was robbed and the level won (the robbery's own run checks the rest).
if(NOT trace MATCHES "Lockable 6/0: robbed (in time|late), 50000 paid.*Interface: \"LEVEL COMPLETE\" shown")
  message(FATAL_ERROR "run ${RUN} did not rob the bank and win the level:\n${trace}")
endif()
