/*
 * Creates pullers from a template at points it is given, behind a gate that is closed by default.
 * StartedRopePuller has to come first, since CreateRopePuller returns without a message until
 * hasStartedRope is set. OnAddedRope then reports each new puller, but carries no reference to it.
 */
#include "gameplay/RopePullerManager.h"

#include "platform/scene/Scene.h"

REGISTER_COMPONENT(RopePullerManager)

InstanceRef<RopePullerManager> RopePullerManager::Instance;
Channel<> RopePullerManager::OnAddedRope;

void RopePullerManager::Reflect(TypeBuilder<RopePullerManager>& type) {
    type.Doc("A spawner for level scripting: after StartedRopePuller, CreateRopePuller(pos) creates a puller from "
             "ropePullerTemplate two units above pos.");
    type.Field("ropePullerTemplate", &RopePullerManager::ropePullerTemplate, "the puller template it copies");
    type.Field("hasStartedRope", &RopePullerManager::hasStartedRope, "the gate: nothing is created until it is set");
    type.Method("StartedRopePuller", &RopePullerManager::StartedRopePuller, "opens the gate for good");
    type.Method("CreateRopePuller", &RopePullerManager::CreateRopePuller, "creates a puller above this point");
}

void RopePullerManager::OnCreate() { Instance = this; }

void RopePullerManager::StartedRopePuller() { hasStartedRope = true; }

void RopePullerManager::CreateRopePuller(Vec3 pos) {
    if (!hasStartedRope) return;
    SceneObject* puller = GetScene().Instantiate(ropePullerTemplate);
    if (!puller) {
        Log::Error("RopePullerManager: ropePullerTemplate is not set");
        return;
    }
    // A point at height 0.5 puts the puller at 2.5. The position is set before the event is
    // raised, so listeners find the puller in place.
    puller->GetTransform().SetPosition({pos.x, pos.y + 2.0f, pos.z});
    OnAddedRope.Raise();
}
