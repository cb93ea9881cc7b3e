/*
 * Registers the box shape, checks its size when read, and supplies the half extents that
 * Collider::WorldShape asks for.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/FieldCodec.h"

REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    type.Doc("A box-shaped collider or trigger volume; its size is scaled by the object's scale.");
    type.Base<Collider>();
    type.Field("size", &BoxCollider::size, "edge lengths in the object's own frame");
    type.Validate([](const BoxCollider& c, const ReadContext& ctx) {
        // Negated so that NaN fails as well as zero and negatives.
        if (!(c.size.x > 0.0f && c.size.y > 0.0f && c.size.z > 0.0f)) {
            ctx.Child("size").Fail("three sizes greater than 0", FieldCodec<Vec3>::Write(c.size));
        }
    });
}

// A size of 2 at scale 3 gives a half extent of 3.
void BoxCollider::ScaledSize(Vec3 scale, ColliderInfo& out) const { out.halfExtents = Scale(size, scale) * 0.5f; }
