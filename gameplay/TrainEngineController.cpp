/*
 * Sets a train engine going some seconds after a named object leaves its trigger, and stops it
 * when the game is lost. OnTriggerExit starts the SetOff routine, which waits and then writes the
 * follower's followSpeed. GameOver writes 0 there and sets crashed, which SetOff checks after its
 * wait.
 */
#include "gameplay/TrainEngineController.h"

#include "common/EventManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/SplineFollower.h"

using VORLA_COMMON::EventManager;

REGISTER_COMPONENT(TrainEngineController)

void TrainEngineController::Reflect(TypeBuilder<TrainEngineController>& type) {
    type.Doc("Drives a train engine (with a trigger collider and a SplineFollower on its object): when the object "
             "named \"MainObjectAttach\" leaves the trigger, it waits timeToWaitBeforeMoving seconds and sets off at "
             "speed; GAME_OVER stops it for good. Start the follower at speed 0; add an Obstacle to make it a hazard.");
    type.Field("speed", &TrainEngineController::speed, "follow speed once it sets off, world units per second");
    type.Field("timeToWaitBeforeMoving", &TrainEngineController::timeToWaitBeforeMoving,
               "seconds between the release and the departure");
    type.Field("follower", &TrainEngineController::follower,
               "the SplineFollower it drives (found before the first frame)");
    type.Field("startedMoving", &TrainEngineController::startedMoving, "the release happened");
    type.Field("crashed", &TrainEngineController::crashed, "GAME_OVER stopped it");
    type.Validate([](const TrainEngineController& t, const ReadContext& ctx) {
        if (t.timeToWaitBeforeMoving < 0.0f)
            ctx.Child("timeToWaitBeforeMoving").Fail("0 or more seconds", t.timeToWaitBeforeMoving);
    });
}

void TrainEngineController::OnCreate() {
    onStarted = Callback::Bind<&TrainEngineController::Started>(this);
    onCleared = Callback::Bind<&TrainEngineController::Cleared>(this);
    onGameOver = Callback::Bind<&TrainEngineController::GameOver>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
}

void TrainEngineController::OnStart() {
    // Replaces any follower the scene had set. If there is none, the error is logged once here,
    // and the later uses test the reference, so they simply do nothing.
    follower = Ref<SplineFollower>(GetComponent<SplineFollower>());
    if (!follower) Log::Error(Object().Path() + ": TrainEngineController needs a SplineFollower on its object");
}

void TrainEngineController::OnTriggerExit(Collider& other) {
    if (other.Object().name != "MainObjectAttach") return;
    StartRoutine(SetOff());
    // Marks the release, not the departure: with the default wait of 3 seconds, it is set 3
    // seconds before the engine gets its speed.
    startedMoving = true;
}

Routine TrainEngineController::SetOff() {
    co_await WaitForSeconds{timeToWaitBeforeMoving};
    // A level lost during the wait keeps the engine where GAME_OVER stopped it: an engine that
    // set off after the loss would drive through the lost panel's scene for no reason.
    if (crashed) co_return;
    // The speed is read after the wait, so a change made meanwhile still counts.
    if (SplineFollower* f = follower.Get()) f->followSpeed = speed;
}

void TrainEngineController::GameOver() {
    // Zeroing the speed alone would not be enough: with a loss 2 seconds into a 3-second wait,
    // SetOff would set it to 20 one second later.
    crashed = true;
    if (SplineFollower* f = follower.Get()) f->followSpeed = 0.0f;
}
