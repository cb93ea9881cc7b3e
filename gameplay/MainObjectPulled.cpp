/*
 * Glues this object to the pulled object's attach point on each frame of active play, then uses
 * the height it has just taken to raise the rope cut, lose the level or level out a flying body.
 * Control enters by three routes: the frame update, the level events subscribed to at creation,
 * and a rope end entering the trigger. The pulled object's rotation and its body's freeze flags
 * are written from here as well, so that body is shared between the two components.
 */
#include "gameplay/MainObjectPulled.h"

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "common/RotatingScript.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeDragger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;

REGISTER_COMPONENT(MainObjectPulled)

Channel<> MainObjectPulled::OnCutRope;
Channel<> MainObjectPulled::OnPullerAttached;

void MainObjectPulled::Reflect(TypeBuilder<MainObjectPulled>& type) {
    type.Doc("The main object (tag it \"MainObject\", with a kinematic Rigidbody and a collider): while the game is "
             "active it follows objectToPull.mainObjectAttach; below y -5 it raises OnCutRope every frame, above 150 "
             "the level is lost; a flying object is held upright at 15 and above. A collider tagged \"RopeDragger\" "
             "entering it attaches that rope end and turns this object's body and collider solid.");
    type.Field("ropePullAttachPoint", &MainObjectPulled::ropePullAttachPoint, "a point meant for rope ends (not read)");
    type.Field("offsetPos", &MainObjectPulled::offsetPos, "added to the attach point's position");
    type.Field("rotate", &MainObjectPulled::rotate, "copy the attach point's heading");
    type.Field("rotateAll", &MainObjectPulled::rotateAll, "copy the attach point's full orientation");
    type.Field("rotatingScript", &MainObjectPulled::rotatingScript, "when set, LEVEL_CLEAR shows crashedParticleFXs");
    type.Field("objectToPull", &MainObjectPulled::objectToPull, "the pulled object whose attach point it follows");
    type.Field("particleFX", &MainObjectPulled::particleFX, "effect shown on GAME_OVER");
    type.Field("crashedParticleFXs", &MainObjectPulled::crashedParticleFXs, "effects shown on LEVEL_CLEAR");
}

void MainObjectPulled::OnCreate() {
    onStarted = Callback::Bind<&MainObjectPulled::Started>(this);
    onCleared = Callback::Bind<&MainObjectPulled::Cleared>(this);
    onGameOver = Callback::Bind<&MainObjectPulled::GameOver>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
}

void MainObjectPulled::OnUpdate() {
    if (!GameStateManager::IsGameActive("MainObjectPulled")) return;
    ObjectToPull* pulled = objectToPull.Get();
    SceneObject* attach = pulled ? pulled->mainObjectAttach.Get() : nullptr;
    if (!attach) {
        if (!reportedMissingAttach_) {
            Log::Error("MainObjectPulled " + Object().Path() + ": objectToPull and its mainObjectAttach are required");
        }
        reportedMissingAttach_ = true;
        return;
    }
    Transform& t = GetTransform();
    const Transform& a = attach->GetTransform();
    // The offset is added along the world axes and doesn't turn with the attach point: {0, 1, 0}
    // stays one unit above it however it tilts.
    t.SetPosition(a.Position() + offsetPos);
    if (rotate) {
        Vec3 own = t.EulerAngles();
        t.SetEulerAngles({own.x, a.EulerAngles().y, own.z});
    }
    // Runs after the heading copy, so with both flags set the full orientation wins.
    if (rotateAll) t.SetEulerAngles(a.EulerAngles());

    // Read after the move, so the limits judge this frame's position with offsetPos included. Both
    // comparisons are strict: exactly -5 or exactly 150 triggers nothing.
    float h = t.Position().y;
    if (h < kFloorHeight) {
        OnCutRope.Raise();
    } else if (h > kCeilingHeight) {
        EventManager::TriggerEvent(GAME_OVER);
    }

    // The height tested is this object's, but the rotation and the freeze flags belong to the
    // pulled one. Freezing alone would lock in whatever tilt it climbed with, so the rotation is
    // reset too. The flags are rewritten on each active frame, so values set elsewhere don't last.
    if (pulled->isFlying) {
        Rigidbody* body = pulled->Body();
        if (h < kUprightHeight) {
            if (body) body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = false;
        } else {
            pulled->GetTransform().SetRotation(Quat::Identity());
            if (body) body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
        }
    }
}

void MainObjectPulled::Cleared() {
    // The script is only tested for presence here: it acts as the switch for the crash effects.
    if (!rotatingScript) return;
    for (const Ref<SceneObject>& fx : crashedParticleFXs) {
        if (SceneObject* o = fx.Get()) o->SetActive(true);
    }
}

void MainObjectPulled::GameOver() {
    if (SceneObject* fx = particleFX.Get()) fx->SetActive(true);
}

void MainObjectPulled::OnTriggerEnter(Collider& other) {
    SceneObject& end = other.Object();
    if (!end.CompareTag(kRopeDraggerTag)) return;
    // No once-only guard here: the rope end switches itself off when it hands over.
    if (RopeDragger* dragger = end.GetComponent<RopeDragger>()) dragger->AttachToObjectToPull();
    // Even as a dynamic body, this object still has its position overwritten by OnUpdate while the
    // game is active.
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->isKinematic = false;
    if (Collider* own = GetComponent<Collider>()) own->isTrigger = false;
}
