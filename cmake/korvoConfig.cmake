# find_package(korvo): the imported targets korvo::korvo (the shared library)
# and korvo::korvo_static, each with the directory of korvo.h.
include(${CMAKE_CURRENT_LIST_DIR}/korvoTargets.cmake)
