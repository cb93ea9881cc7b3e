#pragma once
// RopeHolder: the puller's end of the rope, on a child of the puller with the RopeCollider the
// rope's first particle is pinned to. When the puller throws, the holder asks the puller's rope
// generator for a rope to the current pulled object, announces it (OnAddedRope), and from then
// on reels it in: every frame the rest length shrinks at `currentRetractSpeed` until it is no
// longer above `retractedLength`. Shortening a rope pinned to the object is what drags it in.
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"

class RopeCursor;
class RopeGenerator;
class RopePullerMain;

class RopeHolder : public Component {
public:
    static void Reflect(TypeBuilder<RopeHolder>& type);

    // dir: the puller's facing; ropeHolder: the holder's object.
    using AddedRope = Delegate<Vec3, Ref<SceneObject>>;
    static Channel<Vec3, Ref<SceneObject>> OnAddedRope;

    bool retractRope = false;
    bool isPulling = false;
    float ropeRetractSpeedFinal = 10.0f;
    float ropeRetractSpeedPower = 10.0f;
    float retractedLength = 15.0f;
    Ref<RopePullerMain> ropePullerMain;
    Ref<RopeCursor> ropeCursor;
    bool isCut = false;
    float currentRetractSpeed = 0.0f;
    Ref<RopeGenerator> ropeGenerator;

    void SetUp();
    void Retract();
    void SetRetractSpeed(float value);
    void StopRetract();
    void RetractFaster();

    // The length-scaled base speed: ropeRetractSpeedFinal × the rope's retract multiple.
    float ScaledRetractSpeed() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // Subscribed to the cut channels for the interface's sake; stopping is the generator's job
    // (it sets isCut when it cuts this holder's rope).
    void CutRope() {}
};
