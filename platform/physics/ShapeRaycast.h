#pragma once
// Exact ray tests against the collider shapes (box, sphere, capsule), from the same ColliderInfo
// the rope solver sees. A ray that starts inside a shape does not hit it.
#include <optional>

#include "platform/core/Ray.h"
#include "platform/physics/ColliderInfo.h"

struct ShapeRayHit {
    float distance = 0.0f;
    Vec3 normal;
};

// The first point along `ray` (unit direction) on the shape's surface within maxDistance.
std::optional<ShapeRayHit> RaycastShape(const ColliderInfo& shape, const Ray& ray, float maxDistance);
