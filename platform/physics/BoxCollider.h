#pragma once
// BoxCollider: a box of `size` (world-scaled by the object's scale) around `center`.
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& type);

    Vec3 size{1, 1, 1};

    ColliderShape Shape() const override { return ColliderShape::Box; }

protected:
    void ScaledSize(Vec3 scale, ColliderInfo& out) const override;
};
