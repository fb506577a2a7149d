# cmake -DNM=nm -DLIBRARY=libDIzevIzi.so -DHEADER=DIzevIzi.h [-DPREFIX=HXEXT_] -P check_exports.cmake
#
# Fails when the shared library defines a dynamic symbol that is not a
# PREFIX* function declared in the header, or when the header does not
# declare each of the exported functions exactly once.

cmake_minimum_required(VERSION 3.25)
if(NOT PREFIX)
  set(PREFIX HXEXT_)
endif()

file(READ ${HEADER} header)
string(REGEX MATCHALL "DIZEVIZI_CALL[ \t\r\n]+${PREFIX}[A-Za-z0-9_]+[ \t]*\\(" declarations "${header}")
set(declared "")
foreach(d ${declarations})
  string(REGEX REPLACE "DIZEVIZI_CALL[ \t\r\n]+(${PREFIX}[A-Za-z0-9_]+).*" "\\1" name "${d}")
  if(name IN_LIST declared)
    message(SEND_ERROR "declared twice in the header: ${name}")
  endif()
  list(APPEND declared ${name})
endforeach()
list(LENGTH declared declaredCount)
if(declaredCount EQUAL 0)
  message(FATAL_ERROR "no ${PREFIX} declarations found in ${HEADER}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${err}")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
set(defined "")
foreach(line ${lines})
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  # "<address> <type> <name>[@version]"
  string(REGEX MATCH "([A-Za-z]) ([^ @]+)[^ ]*$" found "${line}")
  set(type ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  # Version-node entries (type A with no address meaning) are the linker's.
  if(type STREQUAL "A")
    continue()
  endif()
  if(NOT name IN_LIST declared)
    message(SEND_ERROR "exported but not declared in the header: ${line}")
  elseif(NOT type STREQUAL "T")
    message(SEND_ERROR "exported ${PREFIX} name is not a function: ${line}")
  else()
    list(APPEND defined ${name})
  endif()
endforeach()

set(missing "")
foreach(name ${declared})
  if(NOT name IN_LIST defined)
    list(APPEND missing ${name})
  endif()
endforeach()
list(LENGTH defined definedCount)
message(STATUS "${definedCount} of ${declaredCount} declared functions are exported")
if(missing)
  string(REPLACE ";" " " missing "${missing}")
  message(STATUS "not built yet: ${missing}")
endif()
