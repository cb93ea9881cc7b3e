/*
 * Pushes its own body backwards with a constant force once it has been set up. The
 * OnPullerAttached event leads through StartPulling to SetUp, which fixes direction and force, and
 * OnUpdate applies them while isPulling is set.
 */
#include "gameplay/RopePullerNew.h"

#include "gameplay/MainObjectPulled.h"
#include "platform/physics/Rigidbody.h"

REGISTER_COMPONENT(RopePullerNew)

void RopePullerNew::Reflect(TypeBuilder<RopePullerNew>& type) {
    type.Doc("A simple pushing puller (needs a Rigidbody): SetUp faces the target and pushes the body away from it "
             "with pullForce every frame. Starts on MainObjectPulled.OnPullerAttached.");
    type.Field("pullForce", &RopePullerNew::pullForce, "push, newtons, once set up");
    type.Field("isPulling", &RopePullerNew::isPulling, "pushes while set");
    type.Field("currPullForce", &RopePullerNew::currPullForce, "push in force");
    type.Field("pullDir", &RopePullerNew::pullDir, "facing taken at set-up");
    type.Field("target", &RopePullerNew::target, "what it faces at set-up");
    type.Method("SetUp", &RopePullerNew::SetUp, "face the target and start pushing");
}

void RopePullerNew::OnCreate() {
    subscriptions_.Add(MainObjectPulled::OnPullerAttached,
                       MainObjectPulled::PullerAttached::Bind<&RopePullerNew::StartPulling>(this));
}

void RopePullerNew::SetUp() {
    // With no target, the current facing is kept and the push goes backwards along it.
    if (SceneObject* t = target.Get()) GetTransform().LookAt(t->GetTransform().Position(), Vec3::Up());
    pullDir = GetTransform().Forward();
    // Assigned, not added, so repeated set-ups don't build up the force: 50 stays 50.
    currPullForce = pullForce;
    isPulling = true;
}

void RopePullerNew::OnUpdate() {
    if (!isPulling) return;
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->AddForce(-pullDir * currPullForce, ForceMode::Force);
}
