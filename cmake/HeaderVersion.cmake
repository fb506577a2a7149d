# The project's version is the one the public header declares, so that the
# header, the version text, the soname and the packages cannot disagree.
# Read before project(): sets DIZEVIZI_HEADER_VERSION (major.minor.patch.tweak).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../include/DIzevIzi.h DIZEVIZI_VERSION_LINES
  REGEX "^#define DIZEVIZI_VERSION_(MAJOR|MINOR|PATCH|TWEAK|STRING) ")
set(DIZEVIZI_HEADER_VERSION "")
foreach(part MAJOR MINOR PATCH TWEAK)
  string(REGEX MATCH "#define DIZEVIZI_VERSION_${part} ([0-9]+)" found "${DIZEVIZI_VERSION_LINES}")
  if(NOT found)
    message(FATAL_ERROR "include/DIzevIzi.h: no numeric DIZEVIZI_VERSION_${part}")
  endif()
  list(APPEND DIZEVIZI_HEADER_VERSION ${CMAKE_MATCH_1})
endforeach()
list(JOIN DIZEVIZI_HEADER_VERSION "." DIZEVIZI_HEADER_VERSION)
string(REGEX MATCH "#define DIZEVIZI_VERSION_STRING \"([^\"]*)\"" found "${DIZEVIZI_VERSION_LINES}")
if(NOT CMAKE_MATCH_1 STREQUAL DIZEVIZI_HEADER_VERSION)
  message(FATAL_ERROR "include/DIzevIzi.h: DIZEVIZI_VERSION_STRING \"${CMAKE_MATCH_1}\" "
    "does not match the version numbers ${DIZEVIZI_HEADER_VERSION}")
endif()
