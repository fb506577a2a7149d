# Lays out WORK_DIR/sdk as a tester SDK (include/ and lib/), configures the
# project against it and builds the library alone.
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
run_step("build the library" ${CMAKE_COMMAND} --build ${build} --target DIzevIzi --parallel 2)

file(STRINGS ${build}/CMakeCache.txt used REGEX "^DIZEVIZI_TESTER_LIBRARY:")
if(NOT used MATCHES "${sdk}/lib/${library_name}$")
  message(FATAL_ERROR "the build did not take the SDK's library: ${used}")
endif()
if(EXISTS ${build}/${library_name})
  message(FATAL_ERROR "the build made a stand-in tester library of its own")
endif()
message(STATUS "built against the SDK's ${library_name}")
