/*
 * Registers the capsule shape, checks its fields when read, and turns radius, height and axis into
 * the world-scaled radius and half height that Collider::WorldShape builds on.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/scene/FieldCodec.h"

REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.Doc("A capsule-shaped collider or trigger volume along the object's x, y or z axis.");
    type.Base<Collider>();
    type.Field("radius", &CapsuleCollider::radius, "radius of the body and the caps");
    type.Field("height", &CapsuleCollider::height, "whole length including both caps");
    type.Field("direction", &CapsuleCollider::direction, "axis of the capsule: 0 x, 1 y, 2 z");
    type.Validate([](const CapsuleCollider& c, const ReadContext& ctx) {
        if (!(c.radius > 0.0f)) ctx.Child("radius").Fail("a radius greater than 0", FloatForJson(c.radius));
        if (!(c.height > 0.0f)) ctx.Child("height").Fail("a height greater than 0", FloatForJson(c.height));
        if (c.direction < 0 || c.direction > 2) ctx.Child("direction").Fail("0 (x), 1 (y) or 2 (z)", c.direction);
    });
}

void CapsuleCollider::ScaledSize(Vec3 scale, ColliderInfo& out) const {
    int axis = std::clamp(static_cast<int>(direction), 0,
                          2);  // a run-time value out of range reads as the nearest axis
    float along = scale[axis];
    // The modulo picks the two axes other than `axis`: for 1 (y) they are 2 (z) and 0 (x).
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    out.direction = axis;
    out.radius = radius * across;
    // With radius 0.5, height 2, direction y and scale (1, 2, 3), the radius is 1.5 and halfHeight
    // is 2 - 1.5 = 0.5.
    out.halfHeight = std::max(0.0f, height * along * 0.5f - out.radius);
}
