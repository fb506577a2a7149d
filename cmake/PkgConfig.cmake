# DIzevIzi.pc beside the CMake package, for builds that use pkg-config. The
# tester library comes with it: every caller needs a tester handle.
file(RELATIVE_PATH DIZEVIZI_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" DIZEVIZI_PC_TO_PREFIX "${DIZEVIZI_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/DIzevIzi.pc.in ${PROJECT_BINARY_DIR}/DIzevIzi.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/DIzevIzi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
