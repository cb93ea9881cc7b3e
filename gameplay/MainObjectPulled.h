#pragma once
// MainObjectPulled: the level's main object as the player sees it and as the goal and the hazards
// recognise it (tag "MainObject"). It doesn't move by itself: while the game is active it glues
// itself to its pulled object's attach point and watches its height — below the floor (-5) it
// asks for the ropes to be cut, above the ceiling (150) the level is lost. A flying pulled object
// is held upright while high (15 and up) and may tumble below. A dragged rope end (a collider
// tagged "RopeDragger") entering it attaches: the end hands its rope over, and this object's body
// and collider turn solid (non-kinematic, no longer a trigger).
#include <vector>

#include "platform/core/Channel.h"
#include "platform/scene/Component.h"

class ObjectToPull;
namespace VORLA_COMMON {
class RotatingScript;
}

class MainObjectPulled : public Component {
public:
    static void Reflect(TypeBuilder<MainObjectPulled>& type);

    static constexpr float kFloorHeight = -5.0f;
    static constexpr float kCeilingHeight = 150.0f;
    static constexpr float kUprightHeight = 15.0f;
    static constexpr const char* kRopeDraggerTag = "RopeDragger";

    using CutRope = Delegate<>;
    using PullerAttached = Delegate<>;
    static Channel<> OnCutRope;
    static Channel<> OnPullerAttached;

    Ref<SceneObject> ropePullAttachPoint;
    Vec3 offsetPos;
    bool rotate = false;
    bool rotateAll = false;
    Ref<VORLA_COMMON::RotatingScript> rotatingScript;
    Ref<ObjectToPull> objectToPull;
    Ref<SceneObject> particleFX;
    std::vector<Ref<SceneObject>> crashedParticleFXs;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Started() {}
    void Cleared();
    void GameOver();

    Callback onStarted, onCleared, onGameOver;
    bool reportedMissingAttach_ = false;  // a malformed level is reported once, not every frame
};
