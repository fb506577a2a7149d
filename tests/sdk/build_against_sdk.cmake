# Lays out WORK_DIR/sdk as a tester SDK (include/ and lib/), configures the
# project against it, builds the library and the recording library, and
# installs what the library and development packages hold: the same files
# as from a build on the stand-ins, with no tester library or header of ours.
file(REMOVE_RECURSE ${WORK_DIR})
set(sdk ${WORK_DIR}/sdk)
set(build ${WORK_DIR}/build)
file(GLOB headers ${HEADER_DIR}/*.h)
file(COPY ${headers} DESTINATION ${sdk}/include)
file(COPY ${TESTER_LIBRARY} DESTINATION ${sdk}/lib)
get_filename_component(library_name ${TESTER_LIBRARY} NAME)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_step.cmake)

run_step("configure against ${sdk}"
  ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DDIZEVIZI_TESTER_SDK=${sdk})
run_step("build the library"
  ${CMAKE_COMMAND} --build ${build} --target DIzevIzi dizevizi_recording dizevizi_changelog --parallel 2)

file(STRINGS ${build}/CMakeCache.txt used REGEX "^DIZEVIZI_TESTER_LIBRARY:")
if(NOT used MATCHES "${sdk}/lib/${library_name}$")
  message(FATAL_ERROR "the build did not take the SDK's library: ${used}")
endif()
if(EXISTS ${build}/${library_name})
  message(FATAL_ERROR "the build made a stand-in tester library of its own")
endif()
message(STATUS "built against the SDK's ${library_name}")

# The packages' parts a station installs, into a scratch prefix.
set(prefix ${WORK_DIR}/prefix)
foreach(component library development)
  run_step("install the ${component} part"
    ${CMAKE_COMMAND} --install ${build} --prefix ${prefix} --component ${component})
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(file ${installed})
  if(file MATCHES "(^|/)(libduved|duved\\.h|duved\\.dll|duved\\.lib)")
    message(FATAL_ERROR "the SDK build installs a tester library of its own: ${file}")
  endif()
endforeach()
foreach(wanted include/DIzevIzi.h include/dizevizi/recording/recording_tester.h)
  if(NOT EXISTS ${prefix}/${wanted})
    message(FATAL_ERROR "the SDK build's packages hold no ${wanted}")
  endif()
endforeach()
foreach(pattern "lib*/libDIzevIzi.so.*" "lib*/libdizevizi_recording.a"
                "lib*/pkgconfig/dizevizi-recording.pc" "lib*/cmake/DIzevIzi/DIzevIziConfig.cmake")
  file(GLOB_RECURSE found ${prefix}/${pattern})
  if(NOT found)
    message(FATAL_ERROR "the SDK build's packages hold nothing like ${pattern}")
  endif()
endforeach()
message(STATUS "the SDK build installs the library and the recording library, no stand-in tester")
