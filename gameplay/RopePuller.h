#pragma once
// RopePuller: the puller that takes a dragged rope over (and, with isTapToThrowRope, a puller
// that throws its rope when tapped). SetUp builds its rope to the current pulled object with the
// RopeGenerator on its object — so the rope is strained, recoloured and cut by the generator's
// rules — turns it to face the object (pitch included), adds pullForce to its pull and
// announces the rope (OnAddedRope). With retractRope it then pushes its own body away from the
// object with currPullForce and shortens the rope at currentRetractSpeed down to
// retractedLength. A tapped puller (state CAN_RETRACT) held under the finger reels at the final
// speed and steps backwards; the hand-over leaves the state at CAN_MAKE_ROPE. The main object
// falling below its floor tears the rope in the middle and lets both ends go, once; from then on
// the puller does nothing.
//
// On the same object: a Rigidbody, a RopeCollider (the rope's first particle is pinned to it)
// and a RopeGenerator.
#include "gameplay/PullerState.h"
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"

class Rope;
class RopeCursor;

class RopePuller : public Component {
public:
    static void Reflect(TypeBuilder<RopePuller>& type);

    // dir: the puller's pull direction (its facing at set-up).
    using AddedRope = Delegate<Vec3>;
    static Channel<Vec3> OnAddedRope;

    PULLER_STATE pullerState = CAN_MAKE_ROPE;
    bool isTapToThrowRope = false;
    bool retractRope = false;
    float pullForce = 5.0f;
    bool isPulling = false;
    Ref<Rope> rope;
    float currPullForce = 0.0f;
    Ref<SceneObject> target;
    Vec3 pullDir;
    float ropeRetractSpeed = 1.0f;
    float ropeRetractSpeedFinal = 10.0f;
    float moveBackSpeed = 1.0f;
    Ref<RopeCursor> ropeCursor;
    float retractedLength = 0.0f;
    bool isCut = false;
    float currentRetractSpeed = 0.0f;

    void SetUp();
    void Retract();
    void CutRope();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown() override;
    void OnPointerHeld() override;
    void OnPointerUp() override;

private:
    void Face(const SceneObject& what);
};
