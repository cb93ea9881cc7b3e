#pragma once
// The result of PhysicsWorld::Raycast: the first collider along the ray.
#include "platform/core/Vec3.h"

class Collider;
class Rigidbody;
class SceneObject;

// Whether a query sees trigger volumes: the project's `queriesHitTriggers`, or always, or never.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // unit, facing the ray's origin side of the surface
    float distance = 0.0f;
    // Valid during the frame of the query; keep a Ref<T> to anything needed later.
    Collider* collider = nullptr;
    SceneObject* object = nullptr;   // the collider's object
    Rigidbody* rigidbody = nullptr;  // the collider's body, null if static
};
