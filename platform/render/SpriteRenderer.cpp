/*
 * Describes the sprite component's fields to the reflection system and computes its bounds; the
 * quad itself is built elsewhere from the same half sizes.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& type) {
    type.Doc("A flat sprite quad in the object's xy plane, size world units across, tinted by color.");
    type.Field("sprite", &SpriteRenderer::sprite, "sprite name in assets/, or empty for a plain quad");
    type.Field("color", &SpriteRenderer::color, "tint");
    type.Field("size", &SpriteRenderer::size, "width and height in local units");
    type.Field("flipX", &SpriteRenderer::flipX, "mirror the sprite horizontally");
    type.Field("flipY", &SpriteRenderer::flipY, "mirror the sprite vertically");
    type.Validate([](const SpriteRenderer& s, const ReadContext& ctx) {
        // Written as a negated test so that NaN, which fails every comparison, is rejected too.
        if (!(s.size.x >= 0 && s.size.y >= 0))
            ctx.Child("size").Fail("a size of 0 or more", FieldCodec<Vec2>::Write(s.size));
    });
}

Bounds SpriteRenderer::WorldBounds() const {
    // The quad has no thickness, so its local box is flat in z until the transform turns it.
    Vec3 h{size.x * 0.5f, size.y * 0.5f, 0.0f};
    return TransformBounds(GetTransform(), -h, h);
}
