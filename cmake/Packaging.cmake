# Release bundles, made by scripts/release.sh with CPack from an installed
# build: natively a Debian package (prefix /usr, dependencies found by
# dpkg-shlibdeps), from the 32-bit Windows build a zip with a README for
# Windows users. Both hold what the install rules install.
set(CPACK_PACKAGE_NAME dizevizi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DIzevIzi")
set(DIZEVIZI_PACKAGE_MAINTAINER "DIzevIzi maintainers <dizevizi@example.org>" CACHE STRING
  "Maintainer named in the Debian packages, with an address: \"Name <mail>\"")
if(NOT DIZEVIZI_PACKAGE_MAINTAINER MATCHES "<[^>]+@[^>]+>$")
  # A tree configured before the setting had an address.
  set(DIZEVIZI_PACKAGE_MAINTAINER "DIzevIzi maintainers <dizevizi@example.org>" CACHE STRING
    "Maintainer named in the Debian packages, with an address: \"Name <mail>\"" FORCE)
endif()
set(CPACK_PACKAGE_CONTACT "${DIZEVIZI_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Multi-port switch test procedures on an RF tester handle")
set(CPACK_PACKAGE_DESCRIPTION
  "The DIzevIzi shared library (C interface HXEXT_*, header DIzevIzi.h) with its CMake and pkg-config files, the tester, timer and clock libraries it is built on, the simulated tester and the dizevizi bench tool.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Debug information stays in the build trees (the ABI check reads it there);
# the bundles hold stripped files.
set(CPACK_STRIP_FILES ON)

if(TARGET dizevizi_sim_shared AND NOT WIN32)
  # The simulator library is released with the library and versioned alike
  # (libdizevizi_sim.so.1), so that the package records its soname too.
  set_target_properties(dizevizi_sim_shared PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME DIzevIzi-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/README-Windows.txt DESTINATION . RENAME README.txt
    COMPONENT library)
  install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT library)
  set(DIZEVIZI_DOC_DIR doc)
  set(DIZEVIZI_EXAMPLES_DIR examples)
else()
  include(${PROJECT_SOURCE_DIR}/cmake/DebianPackages.cmake)
  install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${DIZEVIZI_DOC_DIR} COMPONENT development)
endif()
# The documentation: the README and the pages per reader.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${DIZEVIZI_DOC_DIR} COMPONENT development)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${DIZEVIZI_DOC_DIR}/docs COMPONENT development)
endif()

# The example programs as sources; their CMakeLists.txt belongs to this tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${DIZEVIZI_EXAMPLES_DIR}
  COMPONENT development PATTERN CMakeLists.txt EXCLUDE)
if(EXISTS ${PROJECT_SOURCE_DIR}/python/examples)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/examples/ DESTINATION ${DIZEVIZI_EXAMPLES_DIR}/python
    COMPONENT development PATTERN __pycache__ EXCLUDE)
endif()

include(CPack)
