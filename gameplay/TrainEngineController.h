#pragma once
// TrainEngineController: drives a train engine along its track. The engine waits (its
// SplineFollower's speed as the scene sets it, normally 0) until the object named exactly
// "MainObjectAttach" — by name, not tag — leaves the engine's trigger volume; then, after
// timeToWaitBeforeMoving seconds of game time, it sets off at `speed`. Every such exit starts
// another wait, which sets the same speed again. GAME_OVER stops it dead. It judges no outcome:
// put an Obstacle on the engine to make it a hazard.
#include "platform/scene/Component.h"

class SplineFollower;

class TrainEngineController : public Component {
public:
    static void Reflect(TypeBuilder<TrainEngineController>& type);

    Callback onStarted, onCleared, onGameOver;
    float speed = 20.0f;
    float timeToWaitBeforeMoving = 3.0f;
    Ref<SplineFollower> follower;
    bool startedMoving = false;
    bool crashed = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTriggerExit(Collider& other) override;

private:
    void Started() {}
    void Cleared() {}  // a moving engine keeps moving after a clear
    void GameOver();
    Routine SetOff();
};
