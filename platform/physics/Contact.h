#pragma once
// Contact: what OnContact(const Contact&) receives when two solid colliders begin touching.
// Each side gets its own copy, written from its point of view: `thisCollider` is its collider,
// the `other…` fields name the other party. The pointers are valid during the call only; keep
// a Ref<T> to anything needed later.
#include "platform/core/Vec3.h"

class Collider;
class Rigidbody;
class SceneObject;

struct Contact {
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // The object carrying the other collider.
    SceneObject* otherObject = nullptr;
    // The other collider's rigid body and the object carrying it; both null when it is static.
    Rigidbody* otherRigidbody = nullptr;
    SceneObject* otherBodyObject = nullptr;
    // A world point of the touching pair, and the unit normal pointing from the other collider
    // towards this one (the direction this side is pushed).
    Vec3 point;
    Vec3 normal;
};
