# run_step(WHAT COMMAND...): for the test scripts run with cmake -P; runs the
# command and fails the script, naming WHAT, when it does not succeed.
function(run_step what)
  message(STATUS "${what}")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed: ${rc}")
  endif()
endfunction()
