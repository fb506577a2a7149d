# Installation for station software builds: the shared library with its
# header, the platform stand-ins with theirs (callers build against the tester
# handle), the bench tool, and a CMake package exporting them as DIzevIzi::*.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DIZEVIZI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/DIzevIzi)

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
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${name})
  target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${name}>)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/include/DIzevIzi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
target_include_directories(DIzevIzi INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

if(NOT WIN32)
  # Installed libraries find the stand-ins they depend on beside themselves,
  # wherever the prefix is moved to.
  set_target_properties(DIzevIzi vantor PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

# DLLs go to bin, import libraries to lib, shared objects to lib.
set(DIZEVIZI_INSTALLED_LIBRARIES DIzevIzi ${DIZEVIZI_STAND_INS})
if(TARGET dizevizi_sim_shared)
  # The simulated tester's C API (DIzevIzi::sim).
  list(APPEND DIZEVIZI_INSTALLED_LIBRARIES dizevizi_sim_shared)
  install(FILES ${PROJECT_SOURCE_DIR}/include/DIzevIziSim.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
install(TARGETS ${DIZEVIZI_INSTALLED_LIBRARIES}
  EXPORT DIzevIziTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
get_property(DIZEVIZI_DEFS GLOBAL PROPERTY DIZEVIZI_DEFS)
if(DIZEVIZI_DEFS)
  # The export definitions, for toolchains that make their own import library
  # (cmake/MinGWImportLibrary.cmake).
  install(FILES ${DIZEVIZI_DEFS} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(DIZEVIZI_MINGW_RUNTIME)
  # The one compiler runtime every module shares (cmake/MinGWRuntime.cmake).
  install(FILES ${DIZEVIZI_MINGW_RUNTIME} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET dizevizi)
  if(NOT WIN32)
    file(RELATIVE_PATH DIZEVIZI_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(dizevizi PROPERTIES INSTALL_RPATH "$ORIGIN/${DIZEVIZI_BIN_TO_LIB}")
  endif()
  install(TARGETS dizevizi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT DIzevIziTargets NAMESPACE DIzevIzi:: DESTINATION ${DIZEVIZI_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DIzevIziConfig.cmake.in
  ${PROJECT_BINARY_DIR}/DIzevIziConfig.cmake INSTALL_DESTINATION ${DIZEVIZI_CMAKE_DIR})
# A newer 1.x satisfies a request for an older 1.y; 2.0 would not.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/DIzevIziConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/DIzevIziConfig.cmake ${PROJECT_BINARY_DIR}/DIzevIziConfigVersion.cmake
  DESTINATION ${DIZEVIZI_CMAKE_DIR})
