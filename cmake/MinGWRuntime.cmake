# The MinGW build links every module (DIzevIzi.dll, the stand-in DLLs, the
# tests) against one shared copy of the compiler's runtime:
# libgcc_s_dw2-1.dll, libstdc++-6.dll and libwinpthread-1.dll, shipped beside
# the library. Linked statically, each DLL carried its own unwinder, which
# cannot walk another module's frames (an exception a tester library threw
# never reached the library's barrier), and its own copy of the thread
# library, whose TLS index is not given back at FreeLibrary (a host that
# unloads after every step ran out of indexes). The shared runtime is loaded
# once per process and stays (platform/mingw/pin_cxx_runtime.cpp); our own
# DLLs unload fully.
set(DIZEVIZI_MINGW_RUNTIME "")

# Linked into every DLL of ours; nothing to do outside MinGW builds.
function(dizevizi_pin_cxx_runtime target)
  if(MINGW)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:dizevizi_pin_cxx_runtime>)
  endif()
endfunction()

if(NOT MINGW)
  return()
endif()

# Build folders configured when the toolchain still linked everything
# statically keep that in their cache; a shared runtime needs it gone.
foreach(kind EXE SHARED)
  if(CMAKE_${kind}_LINKER_FLAGS STREQUAL "-static")
    message(STATUS "Dropping the -static of an earlier configure from CMAKE_${kind}_LINKER_FLAGS")
    set(CMAKE_${kind}_LINKER_FLAGS "" CACHE STRING "Linker flags" FORCE)
  endif()
endforeach()

# Copied beside the programs and DLLs of the build (so that they load under
# Wine) without their debug sections, which are most of libstdc++-6.dll.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
foreach(dll libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler runtime ${dll} was not found (${CMAKE_CXX_COMPILER})")
  endif()
  set(copy ${PROJECT_BINARY_DIR}/bin/${dll})
  execute_process(COMMAND ${CMAKE_STRIP} --strip-debug -o ${copy} ${path} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Stripping ${path} failed")
  endif()
  list(APPEND DIZEVIZI_MINGW_RUNTIME ${copy})
endforeach()

add_library(dizevizi_pin_cxx_runtime OBJECT ${PROJECT_SOURCE_DIR}/platform/mingw/pin_cxx_runtime.cpp)
target_link_libraries(dizevizi_pin_cxx_runtime PRIVATE dizevizi_warnings)
