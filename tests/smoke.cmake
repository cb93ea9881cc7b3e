# Runs `ropehaul --headless` with a fresh data folder and checks the outcome line and the stored
# level, as a newcomer's first run would.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${ROPEHAUL} --headless --frames 120 --data-dir ${WORK}/data
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ropehaul exited with ${rc}\n${out}\n${err}")
endif()
if(NOT out MATCHES "outcome: ")
  message(FATAL_ERROR "no outcome line in:\n${out}")
endif()
file(READ ${WORK}/data/settings.json settings)
if(NOT settings MATCHES "\"levelNumber\": 0")
  message(FATAL_ERROR "levelNumber 0 not stored: ${settings}")
endif()
