#pragma once
// Rigidbody: makes its object (and the colliders on it and its descendants) a rigid body
// simulated by the physics world.
//
// The reflected fields are the switches a level or a behaviour sets; the world reads them at
// every physics step, so switching `isKinematic`, `useGravity`, a freeze flag, `mass` or `drag`
// at run time takes effect on the next step. `velocity` and `angularVelocity` (radians per
// second) show the body's motion after each step; writing them sets the motion from the next
// step on, SetVelocity/SetAngularVelocity do it at once.
//
// A kinematic body is moved by its transform only (gravity and forces don't act on it); the
// world gives it the velocity of that motion, so it pushes what it moves into and reports its
// contacts, even with static colliders. Freeze flags lock world axes: a frozen position axis
// keeps its coordinate, a frozen rotation axis its angle, whatever pushes the body.
//
// For the rope solver, which steps after the rigid bodies within the same fixed step: the
// Get/Set and Apply methods below act on the simulated body at once, and the step-start pose
// tells where the body was before this step moved it.
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class PhysicsWorld;
struct PhysicsBodyEntry;

enum class ForceMode {
    Force,           // newtons: divided by the mass, acts over the next step
    Acceleration,    // m/s²: acts over the next step, whatever the mass
    Impulse,         // N·s: divided by the mass, changes the velocity at the next step
    VelocityChange,  // m/s: added to the velocity at the next step, whatever the mass
};

class Rigidbody : public Component {
public:
    static void Reflect(TypeBuilder<Rigidbody>& type);

    float mass = 1.0f;          // kg
    float drag = 0.0f;          // linear damping per second: v *= 1 / (1 + drag·dt) each step
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    Vec3 velocity;         // m/s
    Vec3 angularVelocity;  // rad/s, about world axes

    // Accumulated and applied at the next step (see ForceMode); nothing acts on a kinematic body.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // [SECTION] Immediate access for solvers that step with the physics (the rope engine)

    // Simulated as a dynamic body: enabled, active and not kinematic (as of the current step).
    bool IsDynamic() const;
    // 1 / mass for a dynamic body, 0 otherwise.
    float InverseMass() const;
    // Per world axis: 1 where the body may move (rotate), 0 where a freeze flag locks it.
    Vec3 LinearFactor() const;
    Vec3 AngularFactor() const;
    // The centre of mass in world space (the mean of the colliders' volumes).
    Vec3 WorldCenterOfMass() const;
    // The world inverse inertia tensor applied to v (zero on frozen rotation axes; zero for a
    // body that isn't dynamic).
    Vec3 InverseInertiaWorldTimes(Vec3 v) const;

    Vec3 Velocity() const { return velocity; }
    Vec3 AngularVelocity() const { return angularVelocity; }
    // Take effect in the simulation at once (frozen axes are zeroed).
    void SetVelocity(Vec3 v);
    void SetAngularVelocity(Vec3 w);
    // An impulse (N·s) at a world point, at once: changes velocity and angular velocity,
    // respecting the freeze flags. Does nothing to a body that isn't dynamic.
    void ApplyImpulseAtPoint(Vec3 impulse, Vec3 worldPoint);

    // The object's world pose; SetPose moves the object and the simulated body at once.
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPose(Vec3 position, Quat rotation);
    // The object's world pose before the current (or last) physics step moved it.
    Vec3 StepStartPosition() const;
    Quat StepStartRotation() const;

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;      // set while enabled
    PhysicsBodyEntry* entry_ = nullptr;  // the world's record of this body
    // What AddForce/AddTorque gathered for the next step: continuous (·dt) and instant parts,
    // both already multiplied out to newtons / newton-seconds.
    Vec3 pendingForce_;
    Vec3 pendingImpulse_;
    Vec3 pendingTorque_;
    Vec3 pendingAngularImpulse_;
};
