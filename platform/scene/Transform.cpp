/*
 * Works out world values by climbing the parent chain on each request, and turns world values back
 * into local ones when they are set. Only local values are stored, so moving a parent moves its
 * descendants without touching them. SetParent prepares the local pose here and leaves the
 * re-linking to the Scene.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {
// A zero scale can't be undone, so that axis yields 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
}  // namespace

// One walk up the chain for all three world values: asking a parent for its position, rotation
// and scale separately would walk it three times per level, quadratic in the depth.
void Transform::WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
    if (!parent_) {
        position = localPosition_;
        rotation = localRotation_;
        scale = localScale_;
        return;
    }
    parent_->WorldPose(position, rotation, scale);
    // Position goes first because it needs the parent's rotation and scale, which the next two
    // lines overwrite. Under an unrotated parent at x = 10 with scale 2, local x = 1 gives 10 + 2
    // * 1 = 12.
    position = position + rotation * Scale(scale, localPosition_);
    rotation = (rotation * localRotation_).Normalized();
    scale = Scale(scale, localScale_);
}

Vec3 Transform::Position() const {
    if (!parent_) return localPosition_;
    Vec3 p, s;
    Quat r;
    parent_->WorldPose(p, r, s);
    return p + r * Scale(s, localPosition_);
}

Quat Transform::Rotation() const {
    return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

Vec3 Transform::LossyScale() const { return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_; }

void Transform::SetPosition(Vec3 world) { localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

void Transform::SetRotation(Quat world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world.Normalized();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p, s;
    Quat r;
    WorldPose(p, r, s);
    return p + r * Scale(s, local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 position, s;
    Quat r;
    WorldPose(position, r, s);
    // Undoes TransformPoint in reverse order: subtract, unrotate, then divide by scale. For an
    // unrotated transform at x = 10 with scale 2, world x = 12 becomes 2, then 1.
    Vec3 p = r.Inverse() * (world - position);
    return {SafeDiv(p.x, s.x), SafeDiv(p.y, s.y), SafeDiv(p.z, s.z)};
}

void Transform::Translate(Vec3 delta, Space space) {
    // The delta is rotated but not scaled, so the distance is in world units even under a scaled
    // parent.
    Vec3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    Quat r = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        localRotation_ = (localRotation_ * r).Normalized();
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
    // parenting an object to itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert(!parent || !parent->IsChildOf(*this));
    assert(!parent || &parent->Object().GetScene() == &Object().GetScene());
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The kept local pose is worked out before re-linking, so the hooks Reparent fires
    // (OnParentChanged, OnEnable) already see the object where it will stay.
    if (worldPositionStays) {
        Vec3 pos = Position();
        Quat rot = Rotation();
        Vec3 scale = LossyScale();
        localPosition_ = parent ? parent->InverseTransformPoint(pos) : pos;
        localRotation_ = parent ? (parent->Rotation().Inverse() * rot).Normalized() : rot.Normalized();
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        // Divides out the new parent's scale per axis: world scale 3 under a parent of scale 2 is
        // stored as 1.5.
        localScale_ = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
    }
    Object().GetScene().Reparent(Object(), parent ? &parent->Object() : nullptr);
}
