# Installs BUILD_DIR into WORK_DIR/prefix, then configures, builds and runs
# the consumer project against that prefix. Any failing step fails the test.
file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_step.cmake)

set(prefix ${WORK_DIR}/prefix)
set(consumer ${WORK_DIR}/consumer)
if(TOOLCHAIN_FILE)
  # A cross toolchain confines package searches to its target root, so the
  # package folder is named directly, as cross builds of station software do.
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DDIzevIzi_DIR=${prefix}/${LIBDIR}/cmake/DIzevIzi)
else()
  set(toolchain -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
# Windows programs find the DLLs through the emulator's search path.
set(run ${CMAKE_COMMAND} -E env WINEPATH=${prefix}/${BINDIR} ${EMULATOR})

run_step("install into ${prefix}"
  ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})
run_step("configure the consumer"
  ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer} -G ${GENERATOR} ${toolchain}
    -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}")
run_step("build the consumer" ${CMAKE_COMMAND} --build ${consumer})
run_step("run the C consumer" ${run} ${consumer}/consumer_c${EXE_SUFFIX})
run_step("run the tester-handle consumer" ${run} ${consumer}/consumer_tester${EXE_SUFFIX})
run_step("run the simulator consumer" ${run} ${consumer}/consumer_sim${EXE_SUFFIX})
if(EXISTS ${prefix}/${BINDIR}/dizevizi${EXE_SUFFIX})
  run_step("run the installed bench tool" ${run} ${prefix}/${BINDIR}/dizevizi${EXE_SUFFIX} --help)
endif()
