#pragma once
// PhysicsWorld: the scene's rigid-body simulation on Bullet, a SceneSystem created by the first
// collider or rigid body that is enabled (GetScene().System<PhysicsWorld>()).
//
// One fixed step (OnFixedStep, after every OnFixedUpdate):
//   1. sync     — components → Bullet: colliders placed (compound child, static, trigger), shapes
//                 rebuilt when sizes or scale changed, layers re-filtered, switches of rigid
//                 bodies applied, kinematic and static transforms copied in, moved dynamic
//                 objects teleported, written velocities taken over;
//   2. forces   — what AddForce/AddTorque and ConstantForce gathered, and the drag;
//   3. step     — Bullet advances exactly one step of dt (no internal sub-steps, no
//                 interpolation), so the game's fixed step is the simulation's step;
//   4. write back — dynamic bodies' poses and velocities → Transforms and Rigidbody fields;
//   5. detect   — trigger overlaps and beginning contacts are found and BUFFERED.
// OnFixedStepEvents (after every system, the rope solver included) delivers them: trigger exits,
// enters and stays, then contacts, each in collider order, through ComponentHooks. No game code
// runs inside Bullet.
//
// Determinism: colliders and bodies are handled in registration order, events are sorted, Bullet
// is stepped with a fixed dt and fed the same calls in the same order, so the same scene gives
// the same trajectory bit for bit (with the same build).
//
// Layers: two colliders touch only if the project's layer collision matrix lets their objects'
// layers collide; a layer change takes effect at the next step.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Ray.h"
#include "platform/physics/ColliderInfo.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/SceneSystem.h"

class Collider;
class Rigidbody;
class Scene;
class SceneObject;

class PhysicsWorld final : public SceneSystem {
public:
    static constexpr float kUnbounded = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int Order() const override { return 100; }
    void OnFixedStep(float dt) override;
    void OnFixedStepEvents() override;

    // The first collider along the ray within maxDistance whose object's layer is in `mask`;
    // trigger volumes count when `triggers` says so (by default the project's
    // `queriesHitTriggers`). Tested against the colliders' current transforms, so it sees
    // objects moved this frame. A ray starting inside a collider doesn't hit that collider.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnbounded,
                                      LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    // How far (0..1) `object` can move in a straight line with its origin going from `from` to
    // `to` before one of its solid colliders (on it or its children, keeping their offsets from
    // its origin) meets a static solid collider — one on no rigid body — of a layer in `mask`;
    // 1 when the way is clear. A surface the colliders only slide along or leave (the ground
    // under a cart) doesn't stop them. For objects moved by setting their position, which the
    // simulation would otherwise carry through walls.
    float SweepAgainstStatic(const SceneObject& object, Vec3 from, Vec3 to,
                             LayerMask mask = LayerMask::DefaultRaycastLayers()) const;

    // Every enabled collider of the scene in registration order (a stable, deterministic
    // order), with its shape, world pose and sizes, material, layer, body and bounds, computed
    // from the current transforms at the call. The list is rebuilt on each call and stays valid
    // until the next call: call it once per step and keep it for the step.
    const std::vector<ColliderInfo>& Colliders();

    // Where a body touches something that doesn't move with it — a static collider or a
    // kinematic body — as the last step left it: for the rope solver, which steps after the
    // rigid bodies and must not pull a body into a wall. Appends to `out`; allocation-free once
    // `out` has its capacity.
    struct ImmovableContact {
        Vec3 pointOnBody;   // world
        Vec3 pointOnOther;  // world
        Vec3 normal;        // unit, from the other surface towards the body
    };
    void ImmovableContacts(const Rigidbody& body, std::vector<ImmovableContact>& out) const;

    // The ray casts of the last kRecentRaySteps steps (about half a second) (at most kRecentRays of them), oldest
    // first, for debug drawing: where each started, where it stopped (its hit or its end, capped
    // at kShownRayLength) and whether it hit.
    struct CastRay {
        Vec3 from, to;
        bool hit = false;
        int64_t step = 0;
    };
    static constexpr int64_t kRecentRaySteps = 30;
    static constexpr size_t kRecentRays = 64;
    static constexpr float kShownRayLength = 200.0f;
    std::vector<CastRay> RecentRays() const;
    // Where solid colliders touch after the last step, world points (debug drawing).
    void ContactPoints(std::vector<Vec3>& out) const;

    // Fixed steps taken so far.
    int64_t StepCount() const;
    Scene& GetScene() const;

    // Brings the simulation up to date with the components now (the sync stage of a step).
    // Rigidbody calls it before immediate access to a body that isn't built yet.
    void Sync();

    // Called by Collider and Rigidbody in OnEnable/OnDisable.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
