#pragma once
// RopeCollider: the collider a rope pin attaches to and rope particles collide with. It refers to
// the physics collider on the same object (when there is one) and adds the rope side: its
// collision filter word, and the pose it had at the end of the last rope step, so a collider
// moved by its transform sweeps smoothly through the next step's substeps instead of jumping.
//
// Pins hold a particle at an offset in this object's local frame (TransformPoint: position,
// rotation and scale).
#include <cstdint>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/rope/RopeBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Collider;

class RopeCollider : public Component {
public:
    static void Reflect(TypeBuilder<RopeCollider>& type);

    // Category bit (low 16 bits) and the mask of particle categories it collides with (high 16).
    int32_t filter = static_cast<int32_t>(0xFFFF0001u);

    // The physics collider on this object, if any.
    Collider* PhysicsCollider() const;
    // The scene object whose frame pins on this collider move with: the object of the rigid body
    // the physics collider belongs to, else this object.
    const SceneObject& FrameObject() const;
    // This collider's frame as an immovable body for the coming step, from where it was at the
    // end of the last rope step to where it is now.
    RopeBody FrameBody() const;
    // Called after every rope step.
    void RememberPose();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 lastPosition_;
    Quat lastRotation_;
    const SceneObject* lastFrame_ = nullptr;  // identity only: the frame the pose belongs to
    bool hasLastPose_ = false;
};
