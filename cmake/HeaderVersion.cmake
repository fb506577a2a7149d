# The public header's version macros must be the project's version, so that
# the header, the version text, the soname and the packages cannot disagree:
# the configure step stops when they differ.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/DIzevIzi.h DIZEVIZI_VERSION_LINES
  REGEX "^#define DIZEVIZI_VERSION_(MAJOR|MINOR|PATCH|TWEAK|STRING) ")
set(DIZEVIZI_HEADER_VERSION "")
foreach(part MAJOR MINOR PATCH TWEAK)
  string(REGEX MATCH "#define DIZEVIZI_VERSION_${part} ([0-9]+)" found "${DIZEVIZI_VERSION_LINES}")
  list(APPEND DIZEVIZI_HEADER_VERSION "${CMAKE_MATCH_1}")
endforeach()
list(JOIN DIZEVIZI_HEADER_VERSION "." DIZEVIZI_HEADER_VERSION)
string(REGEX MATCH "#define DIZEVIZI_VERSION_STRING \"([^\"]*)\"" found "${DIZEVIZI_VERSION_LINES}")
if(NOT DIZEVIZI_HEADER_VERSION STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "include/DIzevIzi.h declares version ${DIZEVIZI_HEADER_VERSION} "
    "(DIZEVIZI_VERSION_STRING \"${CMAKE_MATCH_1}\"), the project is ${PROJECT_VERSION}")
endif()
