#pragma once
// ObjectToPull: the physics body that the ropes drag. Each attached rope adds its puller's
// facing to a pull direction; every frame the body is pushed back along it (towards the pullers)
// with a steady force. A rope's arrival hands the body over to the physics simulation. A flying
// object is held up by a constant force that weakens with each further rope, flies forward once
// the level starts, and clears the level when it touches the ground.
//
// On the same object: a Rigidbody (expected to start kinematic), a RopeRigidbody link (expected to
// start immovable for ropes), a RopeCollider, and for a flying object a ConstantForce.
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"

class ConstantForce;
class RopeRigidbody;
class Rigidbody;

class ObjectToPull : public Component {
public:
    static void Reflect(TypeBuilder<ObjectToPull>& type);

    using CutRope = Delegate<>;
    static Channel<> OnCutRope;

    Vec3 directionOfForce;
    float forceValue = 10.0f;
    float upForceFlying = 0.0f;
    float upForceReduction = 0.0f;
    float moveSpeed = 0.0f;
    int32_t numOfRopesAttached = 0;
    bool isFlying = false;
    Ref<SceneObject> mainObjectAttach;
    bool canMove = false;
    float currentUpForce = 0.0f;

    Rigidbody* Body() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnContact(const Contact& contact) override;

private:
    void AddedRope(Vec3 d, Ref<SceneObject> ropeHolder);
    void AddedRope(Vec3 d);
    void StartedPulling();
    void Started();
    void Cleared() {}
    void GameOver() {}
    void ReleaseIntoPhysics(Vec3 d);

    Callback onStarted, onCleared, onGameOver;
    Ref<Rigidbody> body_;
    Ref<RopeRigidbody> ropeBody_;
    Ref<ConstantForce> constantForce_;
};
