#pragma once
// Collider: a solid shape or a trigger volume on a scene object. BoxCollider, SphereCollider and
// CapsuleCollider give the shape; this base holds what every collider shares.
//
// A collider belongs to the Rigidbody on its object or on its nearest ancestor (several
// colliders of one body form one compound body); without one it is static. Static colliders,
// and those of kinematic bodies, follow their objects' transforms: move the object and the
// collider moves at the next physics step. Sizes are scaled by the object's world scale.
//
// Every field may change at run time; the physics world picks the change up at its next step
// (turning `isTrigger` off makes the volume solid from that step on).
#include "platform/core/Vec3.h"
#include "platform/physics/ColliderInfo.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class PhysicsWorld;
class Rigidbody;
struct PhysicsColliderEntry;

class Collider : public Component {
public:
    static void Reflect(TypeBuilder<Collider>& type);

    bool isTrigger = false;
    float friction = 0.6f;    // Coulomb coefficient; a touching pair uses the mean of both sides
    float bounciness = 0.0f;  // 0 keeps no speed along the normal, 1 all of it (mean of both sides)
    Vec3 center;              // the shape's centre in the object's own (scaled) frame

    virtual ColliderShape Shape() const = 0;

    // The body this collider belongs to right now: an enabled Rigidbody on its object or the
    // nearest ancestor, else null (static).
    Rigidbody* AttachedRigidbody() const;
    // The shape as it is in the world now (pose and sizes from the current transforms).
    ColliderInfo WorldShape() const;
    // The same without the body it belongs to (`rigidbody` null): for a query over every
    // collider that needs only the body of the one it hits.
    ColliderInfo WorldGeometry() const;
    // Registered with the physics world (enabled on an active object).
    bool IsInSimulation() const { return entry_ != nullptr; }

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Shape-specific sizes, world-scaled by `scale` (the object's world scale).
    virtual void ScaledSize(Vec3 scale, ColliderInfo& out) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;          // set while enabled; systems outlive components
    PhysicsColliderEntry* entry_ = nullptr;  // the world's record of this collider
};
