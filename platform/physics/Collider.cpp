/*
 * Turns a collider's fields and its object's transform into a ColliderInfo in world terms, and
 * ties the component to the physics world while it is enabled. WorldGeometry does the measuring,
 * with the derived class filling in sizes through ScaledSize; WorldShape adds the owning body by
 * walking up the hierarchy. OnEnable registers the collider and OnDisable takes it out again. No
 * shape data is cached here in between, so both queries reflect the transforms as they are at the
 * call.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"

void Collider::Reflect(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger, "a trigger volume: reports overlaps, stops nothing");
    type.Field("friction", &Collider::friction, "friction coefficient (a pair uses the mean of both)");
    type.Field("bounciness", &Collider::bounciness, "0 no bounce, 1 full bounce (a pair uses the mean)");
    type.Field("center", &Collider::center, "centre of the shape in the object's own frame");
    type.Validate([](const Collider& c, const ReadContext& ctx) {
        // Written as a negated comparison so that NaN, which fails every ordering test, is
        // rejected too.
        if (!(c.friction >= 0.0f)) ctx.Child("friction").Fail("a friction of 0 or more", FloatForJson(c.friction));
        if (!(c.bounciness >= 0.0f && c.bounciness <= 1.0f)) {
            ctx.Child("bounciness").Fail("a bounciness from 0 to 1", FloatForJson(c.bounciness));
        }
    });
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Walked at every step for every collider: no lists built on the way.
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            // A disabled body is passed over and the walk goes on, so the collider may belong to
            // one further up.
            if (rb && rb->IsActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

Vec3 ColliderInfo::Axis() const {
    Vec3 local = direction == 0 ? Vec3::Right() : (direction == 2 ? Vec3::Forward() : Vec3::Up());
    return rotation * local;
}

ColliderInfo Collider::WorldShape() const {
    ColliderInfo info = WorldGeometry();
    info.rigidbody = AttachedRigidbody();
    return info;
}

ColliderInfo Collider::WorldGeometry() const {
    const Transform& t = Object().GetTransform();
    ColliderInfo info;
    info.collider = const_cast<Collider*>(this);
    info.shape = Shape();
    info.position = t.TransformPoint(center);
    info.rotation = t.Rotation();
    Vec3 s = t.LossyScale();
    // A mirrored object has a negative scale; the sizes need only its magnitude.
    ScaledSize({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}, info);
    info.isTrigger = isTrigger;
    info.friction = friction;
    info.bounciness = bounciness;
    info.layer = Object().Layer();

    Vec3 extent;
    switch (info.shape) {
        case ColliderShape::Box: {
            // World extent of an oriented box: each world axis sums the box axes' projections.
            Vec3 ax = info.rotation * Vec3::Right(), ay = info.rotation * Vec3::Up(),
                 az = info.rotation * Vec3::Forward();
            Vec3 h = info.halfExtents;
            for (int i = 0; i < 3; ++i) {
                // A box with half extents of 1 turned 45 degrees about z reaches 0.707 + 0.707 =
                // 1.414 along world x.
                extent[i] = std::fabs(ax[i]) * h.x + std::fabs(ay[i]) * h.y + std::fabs(az[i]) * h.z;
            }
            break;
        }
        case ColliderShape::Sphere: extent = {info.radius, info.radius, info.radius}; break;
        case ColliderShape::Capsule: {
            Vec3 a = info.Axis() * info.halfHeight;
            // The segment between the cap centres, widened by the radius: upright with radius 0.5
            // and halfHeight 0.5, this gives 1 along y and 0.5 along x and z.
            extent = {std::fabs(a.x) + info.radius, std::fabs(a.y) + info.radius, std::fabs(a.z) + info.radius};
            break;
        }
    }
    info.bounds = {info.position - extent, info.position + extent};
    return info;
}

void Collider::OnEnable() {
    world_ = &GetScene().System<PhysicsWorld>();
    world_->Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
    world_ = nullptr;
}

void Collider::DumpState(Json& out) const {
    Rigidbody* rb = AttachedRigidbody();
    out["attachedRigidbody"] = rb ? Json(rb->Object().Path()) : Json(nullptr);
}
