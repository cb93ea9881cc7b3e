#pragma once
// SphereCollider: a sphere of `radius` around `center`; the radius scales with the largest axis
// of the object's world scale, so the shape stays a sphere.
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& type);

    float radius = 0.5f;

    ColliderShape Shape() const override { return ColliderShape::Sphere; }

protected:
    void ScaledSize(Vec3 scale, ColliderInfo& out) const override;
};
