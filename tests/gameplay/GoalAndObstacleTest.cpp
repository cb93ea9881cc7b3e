#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "gameplay/GoalTrigger.h"
#include "gameplay/LevelData.h"
#include "gameplay/RopePullerMain.h"
#include "tests/gameplay/GameplayFixture.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GAME_STATE;
using VORLA_COMMON::GameStateManager;

namespace {
// A goal far from the crate, a kinematic tagged probe the test moves in and out, an untagged one,
// and an obstacle with its crash effect.
GameplayLevel GoalLevel(float stay = 2.0f) {
    GameplayLevel level;
    level.extraObjects = R"J({"name": "Goal", "position": [40, 2, 0], "scale": [6, 4, 6],
          "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "GoalTrigger", "stayInGoalTime": )J" +
                         std::to_string(stay) + R"J(}]},
        {"name": "Probe", "tag": "MainObject", "position": [60, 2, 0],
          "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"}]},
        {"name": "Stranger", "position": [60, 2, 20],
          "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"}]},
        {"id": "crashFx", "name": "CrashFx", "active": false},
        {"name": "Rock", "position": [-40, 2, 0], "scale": [4, 4, 4],
          "components": [{"type": "BoxCollider"}, {"type": "Obstacle", "particleFX": {"ref": "crashFx"}}]})J";
    return level;
}
GAME_STATE State() { return GameStateManager::Instance.Get()->gameState; }
void Move(TestEngine& t, const char* name, Vec3 p) { t.scene().FindObject(name)->GetTransform().SetPosition(p); }
}  // namespace

TEST(Goal, ClearsOnTheHundredAndFirstStepInsideSummedOverVisits) {
    TestEngine t(GameplayProject());
    StartLevel(t, GoalLevel());
    int cuts = 0;
    auto counter = Delegate<>::FromFunction([&] { ++cuts; });
    GoalTrigger::OnCutRope.Subscribe(counter);
    const float step = 0.02f;         // one physics step per frame
    Move(t, "Stranger", {40, 2, 0});  // an untagged collider never counts
    Move(t, "Probe", {40, 2, 0});
    t.RunFrames(75, step);  // 1.5 s inside
    Move(t, "Probe", {60, 2, 0});
    t.RunFrames(20, step);  // outside: the count pauses
    EXPECT_EQ(State(), GAME_STATE::GAME_ACTIVE);
    Move(t, "Probe", {40, 2, 0});
    t.RunFrames(25, step);  // 100 steps inside in all: a float remainder is left
    EXPECT_EQ(State(), GAME_STATE::GAME_ACTIVE);
    EXPECT_GT(Find<GoalTrigger>(t)->stayInGoalTime, 0.0f);
    t.RunFrame(step);  // the 101st
    EXPECT_EQ(State(), GAME_STATE::LEVEL_CLEAR);
    EXPECT_EQ(cuts, 1);
    t.RunFrames(3, step);  // and the ropes are cut again at every step after
    EXPECT_EQ(cuts, 4);
    GoalTrigger::OnCutRope.Unsubscribe(counter);
}

TEST(Goal, UsedUpTimeClearsAtOnceButNotAfterACrash) {
    {
        TestEngine t(GameplayProject());
        StartLevel(t, GoalLevel(0.0f));
        Move(t, "Probe", {40, 2, 0});
        t.RunFrame(0.02f);
        EXPECT_EQ(State(), GAME_STATE::LEVEL_CLEAR);
    }
    TestEngine t(GameplayProject());
    StartLevel(t, GoalLevel(0.1f));
    int cuts = 0;
    auto counter = Delegate<>::FromFunction([&] { ++cuts; });
    GoalTrigger::OnCutRope.Subscribe(counter);
    EventManager::TriggerEvent(GAME_OVER);
    // The state manager ignores a late clear anyway: count what the goal raises.
    int clears = 0;
    auto clearCounter = Delegate<EVENT_TYPE>::FromFunction([&](EVENT_TYPE e) { clears += e == ::LEVEL_CLEAR; });
    EventManager::OnEventRaised.Subscribe(clearCounter);
    Move(t, "Probe", {40, 2, 0});
    t.RunFrames(10, 0.02f);
    EXPECT_EQ(clears, 0);  // no LEVEL_CLEAR after the loss ...
    EXPECT_GT(cuts, 0);    // ... but the ropes are cut
    EXPECT_EQ(State(), GAME_STATE::GAME_OVER);
    EventManager::OnEventRaised.Unsubscribe(clearCounter);
    GoalTrigger::OnCutRope.Unsubscribe(counter);
}

TEST(Goal, ClearingCutsRopesAfterPullersStoppedSoTheyStayStanding) {
    TestEngine t(GameplayProject());
    StartLevel(t, GoalLevel(0.0f));
    LevelData::Instance.Get()->CreatePuller({0, 0, 0});
    t.RunFrame();
    RopePullerMain* puller = Find<RopePullerMain>(t);
    ASSERT_EQ(puller->pullerState, IS_RETRACTING);
    Move(t, "Probe", {40, 2, 0});
    t.RunFrame(0.02f);
    EXPECT_EQ(puller->pullerState, STOP);  // LEVEL_CLEAR came first: the cut doesn't make it fall
    EXPECT_NE(puller->Object().Layer(), 7);
}

TEST(Obstacle, LosesOnContactWithTheTaggedBodyEvenAfterTheEnd) {
    TestEngine t(GameplayProject());
    StartLevel(t, GoalLevel());
    int overs = 0;
    auto counter = Delegate<EVENT_TYPE>::FromFunction([&](EVENT_TYPE e) { overs += e == GAME_OVER; });
    EventManager::OnEventRaised.Subscribe(counter);
    Move(t, "Stranger", {-40, 2, 3});  // untagged: nothing
    t.RunFrames(3);
    EXPECT_EQ(overs, 0);
    Move(t, "Probe", {-40, 2, 2.5f});  // the tagged kinematic body moved into the rock
    t.RunFrames(3);
    EXPECT_EQ(State(), GAME_STATE::GAME_OVER);
    EXPECT_TRUE(t.scene().FindObject("CrashFx")->ActiveSelf());
    EXPECT_EQ(overs, 1);
    Move(t, "Probe", {60, 2, 0});
    t.RunFrames(3);
    Move(t, "Probe", {-40, 2, 2.5f});  // a crash after the end raises again (the state ignores it)
    t.RunFrames(3);
    EXPECT_EQ(overs, 2);
    EventManager::OnEventRaised.Unsubscribe(counter);
}
