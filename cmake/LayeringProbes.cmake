# Probes that prove the walls between layers hold: each is a one-line source, in a library that
# links one layer, including a header that layer must not see. The test `layering` builds every
# probe and passes only when each wrong-way include fails as a missing header and the control
# (an allowed include) builds.
set(RH_LAYERING_PROBES
    # name                 linked layer        included header
    "scene_runtime         platform_scene      platform/runtime/Engine.h"
    "core_scene            platform_core       platform/scene/Component.h"
    "physics_rope          platform_physics    platform/rope/Rope.h"
    "rope_render           platform_rope       platform/render/SceneCollector.h"
    "anim_ui               platform_anim       platform/ui/TextLabel.h"
    "ui_render             platform_ui         platform/render/MeshRenderer.h"
    "render_runtime        platform_render     platform/runtime/Engine.h"
    "platform_gameplay     platform_runtime    gameplay/RopeGenerator.h"
    "game_runtime          game                platform/runtime/Engine.h"
    "control_allowed       platform_rope       platform/physics/Rigidbody.h")
set(probe_names)
foreach(row ${RH_LAYERING_PROBES})
  string(REGEX REPLACE " +" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 layer)
  list(GET row 2 header)
  set(src ${CMAKE_BINARY_DIR}/layering/${name}.cpp)
  file(WRITE ${src} "#include \"${header}\"\n")
  add_library(layering_${name} OBJECT EXCLUDE_FROM_ALL ${src})
  target_link_libraries(layering_${name} PRIVATE ${layer})
  list(APPEND probe_names "${name}=${header}")
endforeach()
add_test(NAME layering
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DGENERATOR=${CMAKE_GENERATOR}" "-DPROBES=${probe_names}"
                 -P ${CMAKE_SOURCE_DIR}/tests/layering.cmake)
# The probes build in this tree: nothing else may build beside them.
set_tests_properties(layering PROPERTIES RUN_SERIAL TRUE)
