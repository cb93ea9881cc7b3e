#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "gameplay/TrainEngineController.h"
#include "platform/services/SplineFollower.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::EventManager;

namespace {
// An engine parked at the start of a straight track, its trigger round two small bodies: the
// release object and a decoy tagged like it but named otherwise.
const char* kScene = R"({"objects": [{"name": "Bus", "components": [{"type": "EventManager"}]},
    {"id": "track", "name": "Track", "components": [{"type": "SplineTrack", "points": [[0, 0, 0], [400, 0, 0]]}]},
    {"name": "Engine", "components": [{"type": "Rigidbody", "isKinematic": true},
        {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 10]},
        {"type": "SplineFollower", "track": {"ref": "track"}}, {"type": "TrainEngineController"}]},
    {"name": "MainObjectAttach", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"}]},
    {"name": "Decoy", "tag": "MainObjectAttach", "components": [{"type": "Rigidbody", "isKinematic": true},
        {"type": "SphereCollider"}]}]})";

struct Rig {
    TestEngine t;
    explicit Rig(Vec3 releaseObjectAt = {0, 0, 0}) {
        t.Load(kScene);
        t.scene().FindObject("MainObjectAttach")->GetTransform().SetPosition(releaseObjectAt);
        t.RunFrames(3);
    }
    SplineFollower& Follower() { return *t.scene().FindObject("Engine")->GetComponent<SplineFollower>(); }
    TrainEngineController& Controller() {
        return *t.scene().FindObject("Engine")->GetComponent<TrainEngineController>();
    }
    void Move(const char* name, Vec3 to) {
        t.scene().FindObject(name)->GetTransform().SetPosition(to);
        t.RunFrames(2);  // a physics step sees it
    }
    // Game seconds from now until the engine's follow speed is set (-1: not within `limit`).
    float SecondsUntilItSetsOff(float limit = 10.0f) {
        double start = t.engine().Time().time;
        while (Follower().followSpeed == 0.0f) {
            if (t.engine().Time().time - start > limit) return -1.0f;
            t.RunFrame();
        }
        return static_cast<float>(t.engine().Time().time - start);
    }
};
}  // namespace

// With the defaults the engine sets off at 20 units/s 3 s of game time after the release object
// leaves its trigger; a slowed clock stretches the wait in real time, not in game time.
TEST(TrainEngine, SetsOffAfterItsWaitWhenTheReleaseObjectLeaves) {
    for (float timeScale : {1.0f, 0.5f}) {
        Rig rig;
        rig.t.engine().Time().timeScale = timeScale;
        rig.Move("MainObjectAttach", {0, 0, 40});
        EXPECT_TRUE(rig.Controller().startedMoving);
        EXPECT_NEAR(rig.SecondsUntilItSetsOff(), 3.0f - 2.0f / 60.0f * timeScale, 0.02f) << timeScale;
        EXPECT_EQ(rig.Follower().followSpeed, 20.0f);
        float before = rig.Follower().distance;
        rig.t.RunFrames(60);
        EXPECT_NEAR(rig.Follower().distance - before, 20.0f * timeScale, 0.5f) << timeScale;
    }
}

TEST(TrainEngine, OnlyTheNamedObjectLeavingReleasesIt) {
    struct Case {
        const char* what;
        Vec3 startsAt;
        std::function<void(Rig&)> act;
        bool releases;
    } cases[] = {
        {"decoy leaves",
         {0, 0, 0},
         [](Rig& r) {
             r.Move("Decoy", {0, 0, 40});
         },
         false},
        {"enters only",
         {0, 0, 40},
         [](Rig& r) {
             r.Move("MainObjectAttach", {0, 0, 0});
         },
         false},
        {"leaves, enters and leaves again",
         {0, 0, 0},
         [](Rig& r) {
             r.Move("MainObjectAttach", {0, 0, 40});
             r.Move("MainObjectAttach", {0, 0, 0});
             r.Move("MainObjectAttach", {0, 0, 40});
         },
         true},
    };
    for (const Case& c : cases) {
        Rig rig(c.startsAt);
        c.act(rig);
        EXPECT_EQ(rig.Controller().startedMoving, c.releases) << c.what;
        EXPECT_EQ(rig.SecondsUntilItSetsOff(4.0f) > 0.0f, c.releases) << c.what;
    }
}

// GAME_OVER stops a moving engine at once, and one still waiting stays put; a clear changes
// nothing.
TEST(TrainEngine, GameOverStopsItForGoodAndAClearDoesNot) {
    {
        Rig rig;
        rig.Move("MainObjectAttach", {0, 0, 40});
        rig.SecondsUntilItSetsOff();
        EventManager::TriggerEvent(LEVEL_CLEAR);
        EXPECT_EQ(rig.Follower().followSpeed, 20.0f);
        EventManager::TriggerEvent(GAME_OVER);
        EXPECT_EQ(rig.Follower().followSpeed, 0.0f);
        EXPECT_TRUE(rig.Controller().crashed);
    }
    Rig rig;
    rig.Move("MainObjectAttach", {0, 0, 40});
    EventManager::TriggerEvent(GAME_OVER);
    EXPECT_LT(rig.SecondsUntilItSetsOff(5.0f), 0.0f);
    EXPECT_EQ(rig.Follower().distance, 0.0f);
}
