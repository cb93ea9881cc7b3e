/*
 * Runs the shuttle as a two-state machine: OnCreate samples both anchors' poses and subscribes to
 * the two end-of-level events, then OnUpdate steps toward the pose picked by isMovingToPos1 and
 * flips that flag on arrival. The motion reads only the sampled poses, so the anchors aren't
 * looked up again after creation. isMoving gates every step: a missing anchor or either event
 * clears it, and nothing in the class sets it back.
 */
#include "common/MoveBetweenTwoPositions.h"

#include "common/EventManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(MoveBetweenTwoPositions)

namespace {
// Closer than this to the anchor it heads for, the shuttle turns back.
constexpr float kTurnBackDistance = 0.1f;
}  // namespace

void MoveBetweenTwoPositions::Reflect(TypeBuilder<MoveBetweenTwoPositions>& type) {
    type.Doc("A shuttle between two anchors (their poses taken on creation): heads for position1 first, moves "
             "straight at speed and takes the anchor's rotation at once, turns back within 0.1 of it. LEVEL_CLEAR "
             "or GAME_OVER stops it for good.");
    type.Field("position1", &MoveBetweenTwoPositions::position1, "the first anchor (headed for first)");
    type.Field("position2", &MoveBetweenTwoPositions::position2, "the second anchor");
    type.Field("speed", &MoveBetweenTwoPositions::speed, "travel speed, world units per second");
    type.Field("pos1", &MoveBetweenTwoPositions::pos1, "world position of position1, taken on creation");
    type.Field("pos2", &MoveBetweenTwoPositions::pos2, "world position of position2, taken on creation");
    type.Field("rot1", &MoveBetweenTwoPositions::rot1, "world rotation of position1, taken on creation");
    type.Field("rot2", &MoveBetweenTwoPositions::rot2, "world rotation of position2, taken on creation");
    type.Field("isMovingToPos1", &MoveBetweenTwoPositions::isMovingToPos1, "heading for position1 (else position2)");
    type.Field("isMoving", &MoveBetweenTwoPositions::isMoving, "the shuttle runs; the level's end clears it");
}

void MoveBetweenTwoPositions::OnCreate() {
    SceneObject* a = position1.Get();
    SceneObject* b = position2.Get();
    if (!a || !b) {
        // Without both anchors there is nowhere to go: it stays put instead of heading for the origin.
        Log::Error(Object().Path() + ": MoveBetweenTwoPositions needs both anchors, position1 and position2");
        isMoving = false;
    } else {
        pos1 = a->GetTransform().Position();
        rot1 = a->GetTransform().Rotation();
        pos2 = b->GetTransform().Position();
        rot2 = b->GetTransform().Rotation();
    }
    onCleared = Callback::Bind<&MoveBetweenTwoPositions::Cleared>(this);
    onGameOver = Callback::Bind<&MoveBetweenTwoPositions::GameOver>(this);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
}

void MoveBetweenTwoPositions::OnUpdate() {
    if (!isMoving) return;
    const Vec3 target = isMovingToPos1 ? pos1 : pos2;
    Transform& tf = GetTransform();
    // The step scales with the frame's time, so the pace doesn't depend on the frame rate: at
    // speed 2 a frame of 0.02 s asks for a step of 0.04 units.
    tf.SetPosition(MoveTowards(tf.Position(), target, speed * Time().deltaTime));
    tf.SetRotation(isMovingToPos1 ? rot1 : rot2);
    // Tested after the move, against the anchor this frame headed for. Flipping the flag therefore
    // changes course from the next frame on: at 0.08 from pos1 it turns false, and the next update
    // heads for pos2 with rot2.
    if (Distance(tf.Position(), target) < kTurnBackDistance) isMovingToPos1 = !isMovingToPos1;
}

}  // namespace VORLA_COMMON
