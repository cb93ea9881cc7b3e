#pragma once
// ColliderInfo: a collider as the world sees it right now — shape, world pose, world-scaled
// dimensions, material, layer, owning body and bounds. PhysicsWorld::Colliders() lists them for
// the rope solver (particles collide with these shapes and pins attach to them); ray casts test
// against the same data, so what a ray hits is what a rope touches.
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/Aabb.h"

class Collider;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

struct ColliderInfo {
    // Valid while the collider stays enabled; don't keep it across frames (use Ref<Collider>).
    Collider* collider = nullptr;
    ColliderShape shape = ColliderShape::Box;
    // World pose of the shape's centre (the collider's `center` carried by its object).
    Vec3 position;
    Quat rotation;
    // Box: half the world-scaled size along the shape's own axes.
    Vec3 halfExtents;
    // Sphere and capsule radius, world-scaled.
    float radius = 0.0f;
    // Capsule: half the distance between the two cap centres (0 when the capsule is a sphere).
    float halfHeight = 0.0f;
    // Capsule axis in the shape's own frame: 0 x, 1 y, 2 z.
    int direction = 1;
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    int layer = 0;
    // The body the collider belongs to (on its object or the nearest ancestor), null if static.
    Rigidbody* rigidbody = nullptr;
    Aabb bounds;

    // Capsule: the world-space unit axis and the two cap centres.
    Vec3 Axis() const;
    Vec3 CapA() const { return position - Axis() * halfHeight; }
    Vec3 CapB() const { return position + Axis() * halfHeight; }
};
