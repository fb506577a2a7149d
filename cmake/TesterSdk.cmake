# The tester library's own SDK in place of the stand-in: the target duved is
# its header folder and its import library (a shared object on Linux). The
# library calls the tester handle's virtual functions, so it must be built by
# a compiler of the same C++ ABI as the tester library: an MSVC-built tester
# library needs an MSVC build of this one.
#   cmake -DDIZEVIZI_TESTER_SDK=C:/path/to/sdk ...
# finds duved.h in the folder or its include/, and the library duved in the
# folder or its lib/, lib32/ or lib/x86/; DIZEVIZI_TESTER_INCLUDE_DIR and
# DIZEVIZI_TESTER_LIBRARY name them directly when the SDK lays them out
# otherwise.
find_path(DIZEVIZI_TESTER_INCLUDE_DIR duved.h
  PATHS ${DIZEVIZI_TESTER_SDK} PATH_SUFFIXES include inc
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(DIZEVIZI_TESTER_LIBRARY NAMES duved
  PATHS ${DIZEVIZI_TESTER_SDK} PATH_SUFFIXES lib lib32 lib/x86
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT DIZEVIZI_TESTER_INCLUDE_DIR OR NOT DIZEVIZI_TESTER_LIBRARY)
  message(FATAL_ERROR "No duved.h and duved library in the tester SDK folder ${DIZEVIZI_TESTER_SDK} "
                      "(header: ${DIZEVIZI_TESTER_INCLUDE_DIR}, library: ${DIZEVIZI_TESTER_LIBRARY})")
endif()
message(STATUS "Tester library from its SDK: ${DIZEVIZI_TESTER_LIBRARY}")

add_library(duved UNKNOWN IMPORTED GLOBAL)
set_target_properties(duved PROPERTIES
  IMPORTED_LOCATION ${DIZEVIZI_TESTER_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${DIZEVIZI_TESTER_INCLUDE_DIR})
