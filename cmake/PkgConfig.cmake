# pkg-config modules beside the CMake package: DIzevIzi (the library),
# dizevizi-sim (the simulator with the stand-in tester libraries) and
# dizevizi-recording. A station with its real tester library adds that
# library's own flags to DIzevIzi's.
file(RELATIVE_PATH DIZEVIZI_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" DIZEVIZI_PC_TO_PREFIX "${DIZEVIZI_PC_TO_PREFIX}")
set(modules DIzevIzi:development)
if(TARGET dizevizi_sim_shared)
  list(APPEND modules dizevizi-sim:simulator)
endif()
if(TARGET dizevizi_recording AND NOT WIN32)
  list(APPEND modules dizevizi-recording:development)
endif()
foreach(entry ${modules})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 module)
  list(GET entry 1 component)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${module}.pc.in ${PROJECT_BINARY_DIR}/${module}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${module}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT ${component})
endforeach()
