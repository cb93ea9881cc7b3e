/*
 * Keeps a splash effect on the current pulled object once a rope has been added.
 */
#include "gameplay/WaterSplasher.h"

#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopeHolder.h"

REGISTER_COMPONENT(WaterSplasher)

void WaterSplasher::Reflect(TypeBuilder<WaterSplasher>& type) {
    type.Doc("Splash effect: from the first rope any holder builds, follows the current pulled object's position.");
    type.Field("isFollowing", &WaterSplasher::isFollowing, "following the pulled object");
}

void WaterSplasher::OnCreate() {
    subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&WaterSplasher::StartFollowing>(this));
}

// Both arguments are ignored: any holder's rope will do, and the position comes from the manager.
void WaterSplasher::StartFollowing(Vec3, Ref<SceneObject>) { isFollowing = true; }

void WaterSplasher::OnUpdate() {
    if (!isFollowing) return;
    // Looked up anew each frame, so the effect moves over when the current object changes; without
    // one it stays where it is.
    if (ObjectToPull* target = ObjectToPullManager::Current("WaterSplasher")) {
        GetTransform().SetPosition(target->GetTransform().Position());
    }
}
