# The browser build (Emscripten, WebGL 2), configured by scripts/build-web.sh with the sysroot of
# scripts/web/sysroot.sh on CMAKE_FIND_ROOT_PATH: there SDL2, Bullet, nlohmann-json and stb are
# found as on the desktop. This file sets what differs: the compiler's gaps, GL, and the page.

# Emscripten 3.1.6's libc++ has coroutines only as the TS (-fcoroutines-ts), no floating-point
# <charconv>, no std::bit_cast and no make_unique_for_overwrite: app/web/compat supplies the
# standard headers over them.
add_compile_options(-fcoroutines-ts -Wno-deprecated-experimental-coroutine
                    "SHELL:-isystem ${CMAKE_SOURCE_DIR}/app/web/compat")
# Load errors are exceptions carrying their message: catch them as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# GL is the browser's WebGL 2, seen as OpenGL ES 3.0.
add_library(rh_gl INTERFACE)
target_link_options(rh_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(RH_GL_LIBS rh_gl)

# The players' package: the levels and assets the game reads, without the designers' guide and
# the solution scripts, and the one font the UI draws with, cut down to the characters the text
# renderer bakes (ASCII, Latin-1 and a few marks), at the path the game looks for it.
find_program(HB_SUBSET hb-subset REQUIRED)
set(RH_WEB_DATA ${CMAKE_BINARY_DIR}/data)
set(RH_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB_RECURSE RH_WEB_DATA_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/*.json
     ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/assets/*.wav ${CMAKE_SOURCE_DIR}/assets/*.png
     ${CMAKE_SOURCE_DIR}/assets/*.ttf)
add_custom_command(
  OUTPUT ${RH_WEB_DATA}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RH_WEB_DATA}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DDATA=${RH_WEB_DATA} -P ${CMAKE_SOURCE_DIR}/cmake/WebData.cmake
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RH_WEB_DATA}/usr/share/fonts/truetype/dejavu
  COMMAND ${HB_SUBSET} ${RH_WEB_FONT} --unicodes=20-7E,A0-FF,2013,2014,2018,2019,201C,201D,2022,2026,2713,2717,FFFD
          --drop-tables+=fpgm,prep,cvt,gasp,name --output-file=${RH_WEB_DATA}${RH_WEB_FONT}
  COMMAND ${CMAKE_COMMAND} -E touch ${RH_WEB_DATA}.stamp
  DEPENDS ${RH_WEB_DATA_INPUTS} ${CMAKE_SOURCE_DIR}/cmake/WebData.cmake
  COMMENT "The players' data package")
add_custom_target(web_data DEPENDS ${RH_WEB_DATA}.stamp)

# The program as a page: index.html (app/web/shell.html) with index.js, .wasm and .data.
function(rh_web_page target)
  # What every player downloads is mostly code that runs while a level loads (the game's
  # components with their reflected fields, the scene files, the UI): built for size. The
  # engine's per-frame core (physics, ropes, drawing, the frame loop) stays built for speed.
  foreach(cold game app_lib platform_scene platform_services platform_assets platform_audio platform_anim
          platform_input platform_ui)
    target_compile_options(${cold} PRIVATE -Os)
  endforeach()
  set(web ${CMAKE_SOURCE_DIR}/app/web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  add_dependencies(${target} web_data)
  # CMake would mangle the '$' of these JavaScript library names: a response file carries them.
  # SDL's audio needs them (resuming the audio context on the first tap, calling back into wasm).
  file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp
       "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
  target_link_options(${target} PRIVATE
    "@${CMAKE_BINARY_DIR}/web-link.rsp"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=['FS'] -lidbfs.js
    "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${web}/page.js"
    "SHELL:--preload-file ${RH_WEB_DATA}@/" -sMINIFY_HTML=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/page.js ${RH_WEB_DATA}.stamp)
endfunction()
