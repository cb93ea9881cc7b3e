#pragma once
// CapsuleCollider: a capsule around `center` along the object's x, y or z axis (`direction`).
// `height` is the whole length including both caps; a height under twice the radius gives a
// sphere. The height scales with the object's scale along the axis, the radius with the larger
// of the two other axes.
#include <cstdint>

#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& type);

    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;  // 0 x, 1 y, 2 z

    ColliderShape Shape() const override { return ColliderShape::Capsule; }

protected:
    void ScaledSize(Vec3 scale, ColliderInfo& out) const override;
};
