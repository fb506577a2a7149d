# The Debian packages, one per install component:
#   libdizevizi1      the library, in the multiarch folder, no RUNPATH
#   libdizevizi-dev   headers, link name, recording library, CMake, pkg-config, docs
#   dizevizi-sim      the simulator and the stand-in tester, timer and clock
#                     libraries in <libdir>/dizevizi-sim; it conflicts with a
#                     real tester library (package libduved) so that neither
#                     hides the other
#   dizevizi-tools    the bench tool with its manual page
# Each carries a copyright file and the changelog. Built from a tree
# configured with the prefix /usr (scripts/release.sh does), so that
# GNUInstallDirs gives the multiarch library folder.
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Each package's description starts with its own synopsis line.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
set(CPACK_COMPONENTS_ALL library development simulator tools)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packages' own libraries depend on each other; they are found in the
# other components' staging folders (dpkg-shlibdeps runs in each one's own),
# not among the installed packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
foreach(dir library/usr/${CMAKE_INSTALL_LIBDIR} simulator/usr/${DIZEVIZI_SIM_LIBDIR})
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../${dir})
endforeach()
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(version "${PROJECT_VERSION}")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libdizevizi${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "Multi-port switch test procedures on an RF tester handle
DIzevIzi runs receiver PER sweeps, transmitter capture sequences, single
captures, waveform playback, attenuation and CW output through multi-port
switch hardware between an RF tester and up to four devices under test.

This package holds the shared library. It needs a tester library: the
station's own, or the simulated one of dizevizi-sim.")
# Programs built against this version run with any later one of the major.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS "dizevizi-sim")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libdizevizi-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "libdizevizi${PROJECT_VERSION_MAJOR} (= ${version}), nlohmann-json3-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Multi-port switch test procedures: development files
The header DIzevIzi.h, the link name, the recording and replay testers
(static), the CMake package (find_package(DIzevIzi)) and the pkg-config
modules of DIzevIzi, with the documentation and examples.")

set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME dizevizi-sim)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_DEPENDS "libdizevizi${PROJECT_VERSION_MAJOR} (= ${version})")
# The stand-in tester library must never sit beside a real one.
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_CONFLICTS "libduved")
set(CPACK_DEBIAN_SIMULATOR_DESCRIPTION "Simulated RF tester and switch hardware for DIzevIzi
A tester handle with an instrument behind it (sequencer, attenuator box,
power detector, devices under test), its C API DIzevIziSim.h, and the
stand-in tester, timer and clock libraries it is built on, kept in a folder
of their own (with the pkg-config module dizevizi-sim) so that they never
replace a station's real tester library.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME dizevizi-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS
  "libdizevizi${PROJECT_VERSION_MAJOR} (= ${version}), dizevizi-sim (= ${version})")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Bench tool for DIzevIzi stations
The dizevizi command: sweeps, sensitivity searches, go/no-go verification,
TX and CW checks, record comparison and replay on a simulated station, with
records in JSON and CSV.")

# Copyright and changelog in every package's documentation folder.
set(copyright ${PROJECT_SOURCE_DIR}/cmake/debian/copyright)
# The changelog in Debian's form (one entry per release, pointing to the
# project's CHANGELOG.md, which libdizevizi-dev ships in full).
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
string(TIMESTAMP release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/changelog.Debian
"dizevizi (${version}) unstable; urgency=medium

  * Release ${version}; CHANGELOG.md in /usr/share/doc/libdizevizi-dev
    says what changed.

 -- ${DIZEVIZI_PACKAGE_MAINTAINER}  ${release_date}
")
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog.Debian > ${changelog}
  DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian VERBATIM)
add_custom_target(dizevizi_changelog ALL DEPENDS ${changelog})
foreach(component library development simulator tools)
  string(TOUPPER ${component} upper)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${copyright} DESTINATION ${doc} RENAME copyright COMPONENT ${component})
  install(FILES ${changelog} DESTINATION ${doc} COMPONENT ${component})
endforeach()
set(DIZEVIZI_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libdizevizi-dev)
set(DIZEVIZI_EXAMPLES_DIR ${DIZEVIZI_DOC_DIR}/examples)

# The shared library cache is rebuilt by an ldconfig trigger; the maintainer
# scripts given here keep CPack from calling ldconfig itself.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/cmake/debian/triggers ${PROJECT_SOURCE_DIR}/cmake/debian/postinst
  ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The bench tool's manual page, made from its help texts by the build.
if(TARGET dizevizi AND NOT CMAKE_CROSSCOMPILING)
  set(man ${PROJECT_BINARY_DIR}/dizevizi.1)
  add_custom_command(OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:dizevizi> -DVERSION=${PROJECT_VERSION} -DOUTPUT=${man}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMAND gzip -9nf ${man}
    DEPENDS dizevizi ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
  add_custom_target(dizevizi_man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endif()
