/*
 * Advances a distance along a track at each fixed step and puts its object at the matching point.
 * OnFixedUpdate changes `distance` and deals with the ends; Place then asks the track for the
 * position and tangent. Since `distance` holds the progress, setting it and calling Place moves
 * the object without waiting for a step.
 */
#include "platform/services/SplineFollower.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/SplineTrack.h"

REGISTER_COMPONENT(SplineFollower)

void SplineFollower::Reflect(TypeBuilder<SplineFollower>& type) {
    type.Doc("Moves its object along a SplineTrack at followSpeed world units per second (0 holds it), on the "
             "track and turned along it with the world up, at every physics step. At the end of an open track it "
             "stops, or loops to the start.");
    type.Field("track", &SplineFollower::track, "the track to follow");
    type.Field("followSpeed", &SplineFollower::followSpeed,
               "world units per second along the track; 0 holds the object, negative runs backwards");
    type.Field("distance", &SplineFollower::distance, "where the object is, world units from the track's start");
    type.Field("atEnd", &SplineFollower::atEnd, "at the end of an open track: Stop there, or Loop to the other end");
}

// Without a track this does nothing, and the error waits for the first fixed step.
void SplineFollower::OnStart() { Place(); }

void SplineFollower::OnFixedUpdate() {
    SplineTrack* t = track.Get();
    if (!t) {
        if (!reportedMissing_) Log::Error(Object().Path() + ": SplineFollower has no track to follow");
        reportedMissing_ = true;
        return;
    }
    // At speed 0 `distance` stays as it is, but Place still runs, so the object keeps up with a
    // track that is itself moved.
    if (followSpeed != 0.0f) {
        const float length = t->Length();
        distance += followSpeed * Time().deltaTime;
        if (!t->closed && length > 0.0f && (distance > length || distance < 0.0f)) {
            // fmod keeps the sign, so a negative remainder needs one length added: on a track of
            // 10, 10.5 becomes 0.5 and -0.5 becomes 9.5.
            if (atEnd == SplineEnd::Loop) distance = std::fmod(distance, length) + (distance < 0.0f ? length : 0.0f);
            else distance = distance < 0.0f ? 0.0f : length;
        } else if (t->closed && length > 0.0f && std::fabs(distance) > length) {
            distance = std::fmod(distance, length);  // keeps the number small; the track wraps it anyway
        }
    }
    Place();
}

void SplineFollower::Place() {
    SplineTrack* t = track.Get();
    if (!t) return;
    SplineTrack::Sample s = t->At(distance);
    Transform& tf = GetTransform();
    tf.SetPosition(s.position);
    tf.SetRotation(Quat::LookRotation(s.tangent, Vec3::Up()));
}
