# Installation for station software builds, in four parts that package apart
# (cmake/Packaging.cmake):
#   library      libDIzevIzi.so.1 (DIzevIzi.dll): what a station runs
#   development  DIzevIzi.h, the recording library, CMake and pkg-config files
#   simulator    the simulated tester and the stand-in tester, timer and clock
#                libraries with their headers
#   tools        the bench tool
# On Linux the stand-ins live in a folder of their own
# (<libdir>/dizevizi-sim, <includedir>/dizevizi-sim), never where the loader
# or the compiler looks by default: a station's real tester library
# (libduved.so, duved.h) is the one its programs find. Only the simulator and
# the bench tool, which need the stand-ins, name that folder in their RUNPATH.
# Windows keeps everything in bin\ beside the programs, as DLL hosts expect.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DIZEVIZI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/DIzevIzi)
if(WIN32)
  set(DIZEVIZI_SIM_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(DIZEVIZI_SIM_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(DIZEVIZI_SIM_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
else()
  set(DIZEVIZI_SIM_LIBDIR ${CMAKE_INSTALL_LIBDIR}/dizevizi-sim)
  set(DIZEVIZI_SIM_BINDIR ${DIZEVIZI_SIM_LIBDIR})
  set(DIZEVIZI_SIM_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/dizevizi-sim)
endif()

# Each stand-in's headers in a folder of their own, so that their plain names
# (duved.h, os_clock.h, ...) cannot collide in a shared include directory.
# The tester library's own SDK, when built against it, is not ours to install.
set(DIZEVIZI_STAND_INS duved vantor osclock)
set(DIZEVIZI_PLATFORM_HEADERS duved:duved vantor:vantor osclock:os)
if(DIZEVIZI_TESTER_SDK)
  list(REMOVE_ITEM DIZEVIZI_STAND_INS duved)
  list(REMOVE_ITEM DIZEVIZI_PLATFORM_HEADERS duved:duved)
endif()
foreach(entry ${DIZEVIZI_PLATFORM_HEADERS})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 name)
  list(GET entry 1 folder)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/${folder}/*.h)
  install(FILES ${headers} DESTINATION ${DIZEVIZI_SIM_INCLUDEDIR}/${name} COMPONENT simulator)
  target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${DIZEVIZI_SIM_INCLUDEDIR}/${name}>)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/include/DIzevIzi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)
target_include_directories(DIzevIzi INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

if(NOT WIN32)
  # The stand-ins find each other beside themselves (vantor needs osclock);
  # they are private libraries, not system ones.
  set_target_properties(vantor PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

# The library: DLL to bin, import library to lib, shared object to lib.
install(TARGETS DIzevIzi EXPORT DIzevIziTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

# The stand-ins and the simulated tester's C API (DIzevIzi::sim).
set(DIZEVIZI_SIM_LIBRARIES ${DIZEVIZI_STAND_INS})
if(TARGET dizevizi_sim_shared)
  list(APPEND DIZEVIZI_SIM_LIBRARIES dizevizi_sim_shared)
  install(FILES ${PROJECT_SOURCE_DIR}/include/DIzevIziSim.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT simulator)
endif()
if(DIZEVIZI_SIM_LIBRARIES)
  install(TARGETS ${DIZEVIZI_SIM_LIBRARIES} EXPORT DIzevIziSimTargets
    RUNTIME DESTINATION ${DIZEVIZI_SIM_BINDIR} COMPONENT simulator
    LIBRARY DESTINATION ${DIZEVIZI_SIM_LIBDIR} COMPONENT simulator
    ARCHIVE DESTINATION ${DIZEVIZI_SIM_LIBDIR} COMPONENT simulator)
  install(EXPORT DIzevIziSimTargets NAMESPACE DIzevIzi:: DESTINATION ${DIZEVIZI_CMAKE_DIR}
    COMPONENT simulator)
endif()

# The recording and replay testers, for station programs that record their
# own tester's conversation (DIzevIzi::recording); built against whichever
# tester library the build uses.
if(TARGET dizevizi_recording AND NOT WIN32)
  file(GLOB recording_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/recording/*.h)
  install(FILES ${recording_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dizevizi/recording
    COMPONENT development)
  target_include_directories(dizevizi_recording INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/dizevizi/recording>)
  set_target_properties(dizevizi_recording PROPERTIES EXPORT_NAME recording)
  install(TARGETS dizevizi_recording EXPORT DIzevIziRecordingTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(EXPORT DIzevIziRecordingTargets NAMESPACE DIzevIzi:: DESTINATION ${DIZEVIZI_CMAKE_DIR}
    COMPONENT development)
endif()

get_property(DIZEVIZI_DEFS GLOBAL PROPERTY DIZEVIZI_DEFS)
if(DIZEVIZI_DEFS)
  # The export definitions, for toolchains that make their own import library
  # (cmake/MinGWImportLibrary.cmake).
  install(FILES ${DIZEVIZI_DEFS} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()
if(DIZEVIZI_MINGW_RUNTIME)
  # The one compiler runtime every module shares (cmake/MinGWRuntime.cmake).
  install(FILES ${DIZEVIZI_MINGW_RUNTIME} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
endif()

if(TARGET dizevizi)
  if(NOT WIN32)
    # The library where the system keeps it, the stand-ins in their folder.
    file(RELATIVE_PATH DIZEVIZI_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(dizevizi PROPERTIES
      INSTALL_RPATH "$ORIGIN/${DIZEVIZI_BIN_TO_LIB}/dizevizi-sim:$ORIGIN/${DIZEVIZI_BIN_TO_LIB}")
  endif()
  install(TARGETS dizevizi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
endif()

install(EXPORT DIzevIziTargets NAMESPACE DIzevIzi:: DESTINATION ${DIZEVIZI_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DIzevIziConfig.cmake.in
  ${PROJECT_BINARY_DIR}/DIzevIziConfig.cmake INSTALL_DESTINATION ${DIZEVIZI_CMAKE_DIR})
# A newer 1.x satisfies a request for an older 1.y; 2.0 would not.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/DIzevIziConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/DIzevIziConfig.cmake ${PROJECT_BINARY_DIR}/DIzevIziConfigVersion.cmake
  DESTINATION ${DIZEVIZI_CMAKE_DIR} COMPONENT development)
