# `ropehaul --headless --screenshot` from the outside: a PNG where SDL's offscreen driver gives a
# GL context, and exit code 1 with one clear line where no GL context can be had at all.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_AUDIODRIVER} dummy)

set(ENV{SDL_VIDEODRIVER} offscreen)
execute_process(COMMAND ${ROPEHAUL} --headless --frames 3 --data-dir ${WORK}/data --screenshot ${WORK}/shot.png
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 1 AND err MATCHES "needs an OpenGL context")
  message(STATUS "no offscreen OpenGL context on this machine; skipping the picture check")
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "ropehaul exited with ${rc}\n${out}\n${err}")
else()
  file(READ ${WORK}/shot.png head LIMIT 8 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "shot.png is not a PNG (${head})")
  endif()
endif()

set(ENV{SDL_VIDEODRIVER} dummy)
execute_process(COMMAND ${ROPEHAUL} --headless --frames 3 --data-dir ${WORK}/data --screenshot ${WORK}/none.png
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "ropehaul: --screenshot needs an OpenGL context")
  message(FATAL_ERROR "expected exit 1 and a clear line without GL, got ${rc}\n${out}\n${err}")
endif()
if(EXISTS ${WORK}/none.png)
  message(FATAL_ERROR "a picture was written without a GL context")
endif()
