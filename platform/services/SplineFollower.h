#pragma once
// SplineFollower: moves its object along a SplineTrack at followSpeed world units per second
// (0 holds it in place, a negative speed runs it backwards), keeping it on the track and turned
// along the track's tangent with the world up. It moves at every physics step, before the
// rigid bodies step, so a kinematic body on the object (a train engine) sweeps its colliders
// along the track and pushes what it meets.
//
// At the end of an open track the follower stops there (atEnd Stop: the speed is kept, the
// object stays at the end) or starts again from the other end (Loop). A closed track has no end.
#include "platform/scene/Component.h"
#include "platform/scene/EnumInfo.h"

class SplineTrack;

enum class SplineEnd { Stop, Loop };
REFLECT_ENUM(SplineEnd, Stop, Loop)

class SplineFollower : public Component {
public:
    static void Reflect(TypeBuilder<SplineFollower>& type);

    Ref<SplineTrack> track;
    float followSpeed = 0.0f;  // world units per second along the track
    float distance = 0.0f;     // where the object is: world units from the track's start
    SplineEnd atEnd = SplineEnd::Stop;

    // Puts the object at `distance` on the track, turned along it.
    void Place();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool reportedMissing_ = false;
};
