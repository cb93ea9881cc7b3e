/*
 * Turns physics trigger callbacks into level events: entry is announced at once on a channel,
 * while the stay callback drains a time budget that decides when LEVEL_CLEAR and the rope cut go
 * out. Both channels are static, so listeners need no reference to a particular zone.
 */
#include "gameplay/GoalTrigger.h"

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "platform/physics/Collider.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;

REGISTER_COMPONENT(GoalTrigger)

Channel<> GoalTrigger::OnCutRope;
Channel<> GoalTrigger::OnTouchedGoalTrigger;

void GoalTrigger::Reflect(TypeBuilder<GoalTrigger>& type) {
    type.Doc("The goal zone, on an object with a trigger collider. Clears the level once colliders tagged "
             "\"MainObject\" have spent stayInGoalTime inside (summed over visits), then cuts every rope at each "
             "physics step they stay.");
    type.Field("stayInGoalTime", &GoalTrigger::stayInGoalTime,
               "seconds still to spend inside; counts down, never reset");
}

void GoalTrigger::OnTriggerEnter(Collider& other) {
    if (other.Object().tag == GoalTrigger::kMainObjectTag) OnTouchedGoalTrigger.Raise();
}

void GoalTrigger::OnTriggerStay(Collider& other) {
    if (other.Object().tag != GoalTrigger::kMainObjectTag) return;
    // Runs once per tagged collider per step: from 2.0 with a 0.02 s step, one collider needs
    // about 100 steps and two need about 50.
    stayInGoalTime -= Time().fixedDeltaTime;
    if (stayInGoalTime > 0.0f) return;
    // Stay callbacks go on after the time is used up, so this state check is what keeps
    // LEVEL_CLEAR from being raised again once the game has left GAME_ACTIVE. The cut below
    // doesn't depend on it.
    if (VORLA_COMMON::GameStateManager* gsm = GameStateManager::Instance.Require("GameStateManager", "GoalTrigger");
        gsm && gsm->gameState == VORLA_COMMON::GAME_ACTIVE) {
        EventManager::TriggerEvent(LEVEL_CLEAR);
    }
    OnCutRope.Raise();
}
