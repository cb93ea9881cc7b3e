/*
 * Carries a rigid body through the substeps of a rope step. After one BeginStep(), each substep
 * runs BeginSubstep() to predict the pose, ApplyPositionImpulse() as often as needed to add to
 * shift and twist, and EndSubstep() to fold those into offset and turn and derive their rates. A
 * body that isn't dynamic follows its base pose and ignores impulses.
 */
#include "platform/rope/RopeBody.h"

#include <algorithm>

RopeBody RopeBody::Fixed(Vec3 position, Quat rotation) {
    RopeBody b;
    b.startPosition = b.endPosition = position;
    b.startRotation = b.endRotation = rotation;
    return b;
}

Vec3 RopeBody::BasePosition(float s) const { return Lerp(startPosition, endPosition, s); }

Quat RopeBody::BaseRotation(float s) const {
    if (s >= 1.0f) return endRotation;
    return Quat::Slerp(startRotation, endRotation, s);
}

void RopeBody::RefreshInertia() {
    if (!dynamic) return;
    RopeMat3 r = RopeMat3::FromRotation(rotation);
    inverseInertiaWorld = r * inverseInertiaLocal * r.Transposed();
}

void RopeBody::BeginStep() {
    position = previousPosition = basePosition = startPosition;
    rotation = previousRotation = baseRotation = startRotation;
    offset = offsetVelocity = shift = turnVelocity = twist = Vec3{};
    turn = Quat::Identity();
    RefreshInertia();
}

void RopeBody::PlacePerturbed() {
    position = basePosition + (offset + shift);
    rotation = (RotateBy(turn, twist) * baseRotation).Normalized();
}

void RopeBody::BeginSubstep(float s1, float h) {
    previousPosition = position;
    previousRotation = rotation;
    basePosition = BasePosition(s1);
    baseRotation = BaseRotation(s1);
    if (dynamic) {
        // Starts from the last substep's rate, so without impulses that rate carries on. With h =
        // 0.01 and 0.5 m/s, shift is 0.005; an impulse that takes off 0.002 leaves 0.003, from
        // which EndSubstep() gets 0.3 m/s.
        shift = offsetVelocity * h;
        twist = turnVelocity * h;
        PlacePerturbed();
        RefreshInertia();
    } else {
        position = basePosition;
        rotation = baseRotation;
    }
}

void RopeBody::EndSubstep(float h) {
    if (!dynamic) return;
    offset += shift;
    offsetVelocity = shift / h;
    turn = RotateBy(turn, twist);
    turnVelocity = twist / h;
}

RopeMat3 RopeBody::PointInverseMass(Vec3 r) const {
    if (!dynamic) return RopeMat3::Zero();
    auto column = [&](Vec3 e) {
        // The factor is applied on both sides of the inertia, which keeps K symmetric and matches
        // ApplyPositionImpulse().
        Vec3 w = MulComponents(angularFactor, inverseInertiaWorld * MulComponents(angularFactor, Cross(r, e)));
        return MulComponents(linearFactor, e) * inverseMass + Cross(w, r);
    };
    return RopeMat3::FromColumns(column({1, 0, 0}), column({0, 1, 0}), column({0, 0, 1}));
}

float RopeBody::PointInverseMassAlong(Vec3 r, Vec3 n) const {
    if (!dynamic) return 0.0f;
    Vec3 rn = MulComponents(angularFactor, Cross(r, n));
    return inverseMass * Dot(MulComponents(linearFactor, n), n) + Dot(rn, inverseInertiaWorld * rn);
}

void RopeBody::ApplyPositionImpulse(Vec3 impulse, Vec3 r) {
    if (!dynamic) return;
    shift += MulComponents(linearFactor, impulse) * inverseMass;
    twist += MulComponents(angularFactor, inverseInertiaWorld * MulComponents(angularFactor, Cross(r, impulse)));
    // Only the pose follows each impulse; inverseInertiaWorld keeps its orientation from
    // BeginSubstep() for the whole substep.
    PlacePerturbed();
}
