/*
 * Registers the recorder with its reflected fields and holds the one log that all instances share,
 * which nothing here empties between tests.
 */
#include "tests/support/HookRecorder.h"

#include "platform/scene/Scene.h"

REGISTER_COMPONENT(HookRecorder)

void HookRecorder::Reflect(TypeBuilder<HookRecorder>& type) {
    type.Doc("Test component: records its hooks.");
    type.Field("label", &HookRecorder::label);
    type.Field("target", &HookRecorder::target);
    type.Field("peer", &HookRecorder::peer);
    type.Field("spawn", &HookRecorder::spawn);
    type.Field("updates", &HookRecorder::updates);
}

std::vector<std::string>& HookRecorder::Log() {
    static std::vector<std::string> log;
    return log;
}

void HookRecorder::OnStart() {
    // Recorded before the spawn, so hooks of the spawned objects are logged after it.
    Record("OnStart");
    if (spawn) GetScene().Instantiate(spawn);
}
