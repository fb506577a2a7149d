# The platform stand-ins: shared libraries, as the real ones are, so that the
# library, the simulator and the tools share one clock and one current tester.
function(dizevizi_platform_library name define)
  add_library(${name} SHARED ${ARGN})
  target_compile_definitions(${name} PRIVATE ${define})
  target_link_libraries(${name} PRIVATE dizevizi_warnings)
  dizevizi_pin_cxx_runtime(${name})
  if(WIN32)
    # Plain DLL names (duved.dll, vantor.dll, osclock.dll), as Windows callers expect.
    set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  endif()
endfunction()

dizevizi_platform_library(osclock OSCLOCK_BUILD ${PROJECT_SOURCE_DIR}/platform/os/os_clock.cpp)
target_include_directories(osclock PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/os>)

if(DIZEVIZI_TESTER_SDK)
  include(${PROJECT_SOURCE_DIR}/cmake/TesterSdk.cmake)
else()
  dizevizi_platform_library(duved DUVED_BUILD ${PROJECT_SOURCE_DIR}/platform/duved/duved.cpp)
  target_include_directories(duved PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/duved>)
endif()

dizevizi_platform_library(vantor VANTOR_BUILD
  ${PROJECT_SOURCE_DIR}/platform/vantor/vantor_timer.cpp
  ${PROJECT_SOURCE_DIR}/platform/vantor/vantor_logger.cpp)
target_include_directories(vantor PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/vantor>)
target_link_libraries(vantor PUBLIC osclock PRIVATE dizevizi_text)

# Locale-free number formatting and reading: the library, the simulator and
# the tools all write and read numbers as the "C" locale does, whatever
# locale the host program sets. Static: linked into each module that uses it.
add_library(dizevizi_text STATIC
  ${PROJECT_SOURCE_DIR}/platform/text/locale_free_format.cpp
  ${PROJECT_SOURCE_DIR}/platform/text/locale_free_number.cpp
  ${PROJECT_SOURCE_DIR}/platform/text/xml_escape.cpp)
target_include_directories(dizevizi_text PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/text>)
target_link_libraries(dizevizi_text PRIVATE dizevizi_warnings)
set_target_properties(dizevizi_text PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# dizevizi_need_stand_ins(target): the target records every stand-in as a
# direct dependency, even where it calls none of it. The library itself has
# no RUNPATH (a system library must not), so a program that runs on the
# simulator loads the stand-ins through its own RUNPATH before the library
# asks for them by name. Programs outside this build that link the installed
# stand-ins get the same through the targets' interface.
function(dizevizi_need_stand_ins target)
  target_link_libraries(${target} PRIVATE duved vantor osclock)
  if(NOT WIN32)
    target_link_options(${target} PRIVATE LINKER:--no-as-needed)
  endif()
endfunction()
if(NOT WIN32 AND NOT DIZEVIZI_TESTER_SDK)
  foreach(name duved vantor osclock)
    target_link_options(${name} INTERFACE $<INSTALL_INTERFACE:LINKER:--no-as-needed>)
  endforeach()
  # The installed tester stand-in brings the timer and clock the library needs.
  target_link_libraries(duved INTERFACE "$<INSTALL_INTERFACE:DIzevIzi::vantor;DIzevIzi::osclock>")
endif()
