# The version has one home, the public header: KORVO_VERSION_MAJOR, _MINOR
# and _PATCH in include/korvo.h. This sets KORVO_VERSION ("0.1.0") and its
# parts for project() and the installed package.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../include/korvo.h korvo_version_lines
  REGEX "^#define KORVO_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+ *$")
foreach(part MAJOR MINOR PATCH)
  if(NOT korvo_version_lines MATCHES "KORVO_VERSION_${part} +([0-9]+)")
    message(FATAL_ERROR "include/korvo.h defines no KORVO_VERSION_${part}")
  endif()
  set(KORVO_VERSION_${part} ${CMAKE_MATCH_1})
endforeach()
set(KORVO_VERSION ${KORVO_VERSION_MAJOR}.${KORVO_VERSION_MINOR}.${KORVO_VERSION_PATCH})
