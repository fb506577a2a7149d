# Installs BUILD_DIR into WORK_DIR/prefix (or takes an unpacked bundle's
# PREFIX as it is), then configures, builds and runs the consumer project
# against that prefix. Natively it also checks the soname the consumer
# records and builds the C consumer from the pkg-config file alone. Any
# failing step fails the test.
file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_step.cmake)

if(NOT PREFIX)
  set(PREFIX ${WORK_DIR}/prefix)
  run_step("install into ${PREFIX}"
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG})
endif()
set(consumer ${WORK_DIR}/consumer)
if(TOOLCHAIN_FILE)
  # A cross toolchain confines package searches to its target root, so the
  # package folder is named directly, as cross builds of station software do.
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DDIzevIzi_DIR=${PREFIX}/${LIBDIR}/cmake/DIzevIzi)
else()
  set(toolchain -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
# Windows programs find the DLLs through the emulator's search path.
set(run ${CMAKE_COMMAND} -E env WINEPATH=${PREFIX}/${BINDIR} ${EMULATOR})

# Flags only where the build gave some: empty ones would replace the
# toolchain's own (the static runtime of the Windows programs).
set(flags "")
foreach(flag C_FLAGS CXX_FLAGS EXE_LINKER_FLAGS)
  if(${flag})
    list(APPEND flags "-DCMAKE_${flag}=${${flag}}")
  endif()
endforeach()
run_step("configure the consumer"
  ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer} -G ${GENERATOR} ${toolchain}
    -DCMAKE_BUILD_TYPE=${CONFIG} ${flags})
run_step("build the consumer" ${CMAKE_COMMAND} --build ${consumer})
run_step("run the C consumer" ${run} ${consumer}/consumer_c${EXE_SUFFIX})
run_step("run the tester-handle consumer" ${run} ${consumer}/consumer_tester${EXE_SUFFIX})
run_step("run the simulator consumer" ${run} ${consumer}/consumer_sim${EXE_SUFFIX})
if(EXISTS ${PREFIX}/${BINDIR}/dizevizi${EXE_SUFFIX})
  run_step("run the installed bench tool" ${run} ${PREFIX}/${BINDIR}/dizevizi${EXE_SUFFIX} --help)
endif()

if(TOOLCHAIN_FILE)
  return()
endif()

# The consumer records the major-version soname, not the file or the link name.
execute_process(COMMAND ${OBJDUMP} -p ${consumer}/consumer_c OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
string(REGEX MATCH "NEEDED +libDIzevIzi[^\n]*" needed "${headers}")
if(NOT rc EQUAL 0 OR NOT needed MATCHES "libDIzevIzi\\.so\\.${SOVERSION}$")
  message(FATAL_ERROR "consumer_c needs '${needed}', not libDIzevIzi.so.${SOVERSION}")
endif()

find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG)
  message(STATUS "no pkg-config here: the .pc file is not checked")
  return()
endif()
set(pc_dir ${PREFIX}/${LIBDIR}/pkgconfig)
foreach(what cflags libs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
      ${PKG_CONFIG} --${what} DIzevIzi dizevizi-sim
    OUTPUT_VARIABLE ${what} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config --${what} DIzevIzi failed: ${rc}")
  endif()
  separate_arguments(${what} UNIX_COMMAND "${${what}}")
endforeach()
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS} ${EXE_LINKER_FLAGS}")
run_step("build the C consumer from the pkg-config file"
  ${C_COMPILER} ${c_flags} -std=c99 -Wall -Wextra -Werror -pedantic ${cflags}
    ${CONSUMER_DIR}/consumer.c -o ${consumer}/consumer_pc ${libs} -Wl,-rpath,${PREFIX}/${LIBDIR})
run_step("run the pkg-config consumer" ${consumer}/consumer_pc)
# The simulator's C API from its module too.
run_step("build the simulator consumer from the pkg-config files"
  ${C_COMPILER} ${c_flags} -std=c99 -Wall -Wextra -Werror -pedantic ${cflags}
    ${CONSUMER_DIR}/consumer_sim.c -o ${consumer}/consumer_sim_pc ${libs} -Wl,-rpath,${PREFIX}/${LIBDIR})
run_step("run the simulator pkg-config consumer" ${consumer}/consumer_sim_pc)
