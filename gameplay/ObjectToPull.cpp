/*
 * Gathers pull directions from arriving ropes and turns them into one steady push on the body each
 * frame. Ropes report through two channels: both release the body into physics, but those from
 * rope holders also raise the count and weaken a flying object's lift. The retract signal releases
 * the body as well, without adding a direction. A flying object moves forward from the start event
 * until it touches the ground, which ends its lift and clears the level.
 */
#include "gameplay/ObjectToPull.h"

#include "common/EventManager.h"
#include "gameplay/InGameUI.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePuller.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/RopeRigidbody.h"

using VORLA_COMMON::EventManager;

REGISTER_COMPONENT(ObjectToPull)

Channel<> ObjectToPull::OnCutRope;

void ObjectToPull::Reflect(TypeBuilder<ObjectToPull>& type) {
    type.Doc("The body the ropes drag. Needs a Rigidbody (start it kinematic), a RopeRigidbody (start it immovable for "
             "ropes) and a RopeCollider on its object; a flying one also a ConstantForce (and gravity off).");
    type.Field("directionOfForce", &ObjectToPull::directionOfForce, "sum of the attached ropes' pull directions");
    type.Field("forceValue", &ObjectToPull::forceValue, "pull force, newtons, towards the pullers");
    type.Field("upForceFlying", &ObjectToPull::upForceFlying, "upward force of a flying object with one rope or none");
    type.Field("upForceReduction", &ObjectToPull::upForceReduction,
               "how much each further rope weakens the upward force");
    type.Field("moveSpeed", &ObjectToPull::moveSpeed, "forward speed of a flying object, units per second");
    type.Field("numOfRopesAttached", &ObjectToPull::numOfRopesAttached, "ropes attached through rope holders");
    type.Field("isFlying", &ObjectToPull::isFlying, "flies: kept aloft, moves forward, clears the level on landing");
    type.Field("mainObjectAttach", &ObjectToPull::mainObjectAttach, "the point the main object follows");
    type.Field("canMove", &ObjectToPull::canMove, "a flying object moves forward while set");
    type.Field("currentUpForce", &ObjectToPull::currentUpForce, "upward force in use");
}

Rigidbody* ObjectToPull::Body() const { return body_.Get(); }

void ObjectToPull::OnCreate() {
    onStarted = Callback::Bind<&ObjectToPull::Started>(this);
    onCleared = Callback::Bind<&ObjectToPull::Cleared>(this);
    onGameOver = Callback::Bind<&ObjectToPull::GameOver>(this);
    body_ = Ref<Rigidbody>(GetComponent<Rigidbody>());
    ropeBody_ = Ref<RopeRigidbody>(GetComponent<RopeRigidbody>());
    constantForce_ = Ref<ConstantForce>(GetComponent<ConstantForce>());
    if (!body_) Log::Error("ObjectToPull " + Object().Path() + ": needs a Rigidbody on its object");
    // AddedRope is overloaded, so these typed pointers pick the version that fits each channel's
    // signature; the bare name would be ambiguous as a template argument.
    constexpr void (ObjectToPull::*draggedRope)(Vec3) = &ObjectToPull::AddedRope;
    constexpr void (ObjectToPull::*holderRope)(Vec3, Ref<SceneObject>) = &ObjectToPull::AddedRope;
    subscriptions_.Add(RopePuller::OnAddedRope, RopePuller::AddedRope::Bind<draggedRope>(this));
    subscriptions_.Add(InGameUI::OnRetractRopes, InGameUI::RetractRopes::Bind<&ObjectToPull::StartedPulling>(this));
    subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<holderRope>(this));
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
}

// The working lift starts from the configured one and is then only reduced, so upForceFlying
// itself stays unchanged.
void ObjectToPull::OnStart() { currentUpForce = upForceFlying; }

void ObjectToPull::Started() {
    if (isFlying) canMove = true;
}

// Both switches are needed: one lets rope particles move the body, the other lets the physics
// simulation do so. Repeating them for later ropes changes nothing; only the direction
// accumulates.
void ObjectToPull::ReleaseIntoPhysics(Vec3 d) {
    directionOfForce += d;
    if (RopeRigidbody* link = ropeBody_.Get()) link->kinematicForParticles = false;
    if (Rigidbody* body = body_.Get()) body->isKinematic = false;
}

void ObjectToPull::AddedRope(Vec3 d, Ref<SceneObject>) {
    ReleaseIntoPhysics(d);
    int32_t n = numOfRopesAttached;
    if (numOfRopesAttached < std::numeric_limits<int32_t>::max()) ++numOfRopesAttached;
    if (!isFlying) return;
    // n is the count before this rope, so the first costs no lift and later ones cost
    // progressively more. With a lift of 20 and a reduction of 2, three ropes give 20, then 18,
    // then 20 - 2 - 4 = 14. The sum is widened to 64 bits so that n + 1 can't overflow at the
    // counter's maximum.
    if (static_cast<int64_t>(n) + 1 >= 2) currentUpForce -= upForceReduction * static_cast<float>(n);
    if (ConstantForce* cf = constantForce_.Get()) cf->force = {0.0f, currentUpForce, 0.0f};
}

// A dragged rope's puller: the body is released, but the rope count and the lift stay.
void ObjectToPull::AddedRope(Vec3 d) { ReleaseIntoPhysics(d); }

void ObjectToPull::StartedPulling() {
    if (RopeRigidbody* link = ropeBody_.Get()) link->kinematicForParticles = false;
    if (Rigidbody* body = body_.Get()) {
        // Clears any leftover velocity before the body becomes dynamic, so the haul begins from
        // rest.
        body->SetVelocity({});
        body->isKinematic = false;
    }
}

void ObjectToPull::OnUpdate() {
    // Unit length after every frame: a rope attached later weighs as much as all earlier ones.
    float length = directionOfForce.Length();
    // After a rope along (1, 0, 0) has been normalised, one along (0, 0, 1) gives (1, 0, 1),
    // stored as about (0.71, 0, 0.71). Opposite ropes can cancel to nearly zero; the threshold
    // then yields a zero vector instead of dividing by a tiny length.
    directionOfForce = length > 0.00001f ? directionOfForce / length : Vec3{};
    // The stored direction is the pullers' facing, so it is negated to push towards them: (0, 0,
    // 1) with a force of 10 becomes (0, 0, -10).
    if (Rigidbody* body = body_.Get()) body->AddForce(-directionOfForce * forceValue, ForceMode::Force);
    if (isFlying && canMove) GetTransform().Translate(Vec3::Forward() * (moveSpeed * Time().deltaTime), Space::Self);
}

void ObjectToPull::OnContact(const Contact& contact) {
    if (!isFlying || !contact.otherObject || contact.otherObject->tag != "Ground") return;
    // Gravity, lift and forward motion are settled before the event goes out, so its listeners
    // find the object already landed.
    if (Rigidbody* body = body_.Get()) body->useGravity = true;
    if (ConstantForce* cf = constantForce_.Get()) cf->force = {};
    canMove = false;
    EventManager::TriggerEvent(LEVEL_CLEAR);
}
