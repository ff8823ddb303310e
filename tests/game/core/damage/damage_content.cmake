# The generated content the damaged-content runs copy and damage, written once.
include("${CMAKE_CURRENT_LIST_DIR}/../e2e_path_run.cmake")
zarbo_e2e_content("${WORK}")
