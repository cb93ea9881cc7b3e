/*
 * Describes the sphere collider's radius to the type registry, validates it and scales it for the
 * physics.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/scene/FieldCodec.h"

REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    type.Doc("A sphere-shaped collider or trigger volume; the radius scales with the largest scale axis.");
    type.Base<Collider>();
    type.Field("radius", &SphereCollider::radius, "radius in the object's own units");
    type.Validate([](const SphereCollider& c, const ReadContext& ctx) {
        // The negated comparison rejects NaN as well as zero and negative values.
        if (!(c.radius > 0.0f)) ctx.Child("radius").Fail("a radius greater than 0", FloatForJson(c.radius));
    });
}

void SphereCollider::ScaledSize(Vec3 scale, ColliderInfo& out) const {
    // Radius 0.5 under scale (1, 3, 2) becomes 1.5.
    out.radius = radius * std::max({scale.x, scale.y, scale.z});
}
