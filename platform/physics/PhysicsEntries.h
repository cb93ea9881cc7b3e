#pragma once
// Internal to platform/physics: what the world keeps in Bullet for each collider and each rigid
// body. Components point at their entry while enabled; the world owns the entries.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/ColliderInfo.h"

class Collider;
class Rigidbody;
struct PhysicsBodyEntry;

// How a collider is represented in Bullet.
enum class ColliderMode {
    None,         // not yet placed (or just detached): placed at the next sync
    BodyChild,    // a child shape of its body's (compound) shape
    StaticSolid,  // its own static object
    Trigger,      // its own collision object that makes no contacts; overlaps are queried
};

// What a btCollisionObject's user index says its user pointer is.
enum class PhysicsObjectKind : int { Body = 1, Collider = 2 };

// The shape's kind and world-scaled sizes: when these change the Bullet shape is rebuilt.
struct ShapeKey {
    ColliderShape shape = ColliderShape::Box;
    Vec3 halfExtents;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    int direction = 1;
    bool operator==(const ShapeKey&) const = default;
};

struct PhysicsColliderEntry {
    Collider* collider = nullptr;
    uint32_t id = 0;  // registration order: the world's deterministic order
    ColliderMode mode = ColliderMode::None;
    PhysicsBodyEntry* body = nullptr;           // BodyChild: the body it belongs to
    Rigidbody* rigidbody = nullptr;             // the body it belongs to as of the last sync, any mode
    int layer = 0;                              // as applied in Bullet's pair filter
    const uint32_t* layerCollisions = nullptr;  // the project's matrix: bit j of row i
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;  // user pointer: this entry
    // StaticSolid: a btRigidBody of mass 0; Trigger: a btCollisionObject. User pointer: this entry.
    std::unique_ptr<btCollisionObject> object;
    // BodyChild: pose in the body object's frame (unscaled, before the centre-of-mass shift).
    Vec3 localPosition;
    Quat localRotation;
    // StaticSolid and Trigger: the world pose last given to Bullet.
    Vec3 worldPosition;
    Quat worldRotation;
};

struct PhysicsBodyEntry {
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btRigidBody> body;  // user pointer: this entry
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // stands in while the body has no solid collider
    // Solid colliders in id order; with a compound shape, child i is children[i].
    std::vector<PhysicsColliderEntry*> children;
    bool usesCompound = false;
    uint32_t layerBits = 0;    // the layers of its solid colliders, for the pair filter
    bool needsRebuild = true;  // shape, mass or kinematic switch changed: rebuilt before the step
    bool inWorld = false;

    // As applied to Bullet.
    bool kinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    btVector3 localInertia{1, 1, 1};
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
    Vec3 centerOfMass;  // from the object's origin, in its rotated but unscaled frame

    // The object pose and velocities last exchanged with Bullet: a difference means a behaviour
    // moved the object or wrote a velocity since.
    Vec3 syncedPosition;
    Quat syncedRotation;
    Vec3 syncedVelocity;
    Vec3 syncedAngularVelocity;
    bool poseSynced = false;

    Vec3 stepStartPosition;
    Quat stepStartRotation;
    btMatrix3x3 stepStartBasis = btMatrix3x3::getIdentity();  // restored when all rotation is frozen
};

// The collider behind a collision object's shape part: `index` is the child index Bullet
// reports for compound shapes (manifold points, ray and contact results).
inline PhysicsColliderEntry* ColliderOf(const btCollisionObject& object, int index) {
    void* p = object.getUserPointer();
    if (!p) return nullptr;
    if (object.getUserIndex() == static_cast<int>(PhysicsObjectKind::Collider)) {
        return static_cast<PhysicsColliderEntry*>(p);
    }
    auto* body = static_cast<PhysicsBodyEntry*>(p);
    if (body->children.empty()) return nullptr;
    if (!body->usesCompound) return body->children.front();
    if (index < 0 || static_cast<size_t>(index) >= body->children.size()) return nullptr;
    return body->children[static_cast<size_t>(index)];
}
