#pragma once
// RopeWorld: the scene's rope service (SceneSystem, Order 200: after the rigid bodies at 100).
// Each fixed step, for every enabled RopeSolver in the order they were enabled, it builds the
// step's body table — every solid physics collider as a shape of its body (a dynamic body with a
// RopeRigidbody can be moved by ropes; everything else is immovable and follows its transform
// through the step), plus the frames of rope colliders without a physics collider — steps the
// solver, and writes the ropes' response back to the dynamic bodies. For those it also lists where
// they touch static and kinematic colliders, so a rope can't drag them into a wall. Then it remembers every
// rope collider's pose for the next step. Before drawing it rebuilds the rope
// renderers' geometry.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rope/RopeBody.h"
#include "platform/scene/SceneSystem.h"

class Scene;
class RopeSolver;
class RopeCollider;
class RopeLineRenderer;
class RopeTubeRenderer;
class RopeRigidbody;
class Rigidbody;
class SceneObject;
struct ColliderInfo;

class RopeWorld : public SceneSystem {
public:
    static constexpr int kOrder = 200;

    explicit RopeWorld(Scene& scene) : scene_(scene) {}
    int Order() const override { return kOrder; }
    void OnFixedStep(float dt) override { Step(dt); }
    void OnPreRender(float dt) override;

    // One rope step of dt seconds for every solver (what the fixed step does).
    void Step(float dt);

    void Register(RopeSolver& solver);
    void Unregister(RopeSolver& solver);
    void Register(RopeCollider& collider);
    void Unregister(RopeCollider& collider);
    void Register(RopeLineRenderer& renderer);
    void Unregister(RopeLineRenderer& renderer);
    void Register(RopeTubeRenderer& renderer);
    void Unregister(RopeTubeRenderer& renderer);

    const std::vector<Ref<RopeSolver>>& Solvers() const { return solvers_; }
    // The body table of the last step (for inspection).
    const RopeBodies& Bodies() const { return bodies_; }

private:
    void GatherBodies();
    int BodyOf(const SceneObject& frame, Rigidbody* rigidbody, const RopeCollider* ropeCollider);

    Scene& scene_;
    std::vector<Ref<RopeSolver>> solvers_;
    std::vector<Ref<RopeCollider>> ropeColliders_;
    std::vector<Ref<RopeLineRenderer>> lines_;
    std::vector<Ref<RopeTubeRenderer>> tubes_;
    RopeBodies bodies_;
    std::vector<RopeRigidbody*> links_;                     // per body of bodies_: the coupling to write back to
    const std::vector<ColliderInfo>* colliders_ = nullptr;  // this step's physics colliders
    PhysicsWorld* physics_ = nullptr;                       // this step's, if the scene has one
    std::vector<PhysicsWorld::ImmovableContact> touching_;  // scratch
};
