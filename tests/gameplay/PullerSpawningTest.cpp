/*
 * Follows a tap from the screen to a placed puller and checks what can stop it on the way. Touches
 * are fed in through the engine's onInput hook, begin on one frame and end on the next, and are
 * aimed by projecting a world point through the main camera. The results are read from the pullers
 * in the scene, the counter label and LevelData's events. The last test leaves taps aside and
 * calls a second spawner directly.
 */
#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "controls/ControlsScript.h"
#include "gameplay/LevelData.h"
#include "gameplay/RopePullerMain.h"
#include "gameplay/RopePullerManager.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
// Taps the screen point of a world point: touch begins this frame, ends the next.
void TapWorld(TestEngine& t, Vec3 world) {
    // Needs a main camera and a point it can project, as both results are used unchecked. The
    // projection is done once, so the touch ends on the same pixel where it began.
    Vec3 projected = *Camera::Main(t.scene())->WorldToScreenPoint(world);
    Vec2 screen{projected.x, projected.y};
    // frameCount is kept by value when the hook is made, and the first frame run afterwards still
    // sees that number. The hook can thus tell the frame that begins the touch from the one that
    // ends it.
    t.engine().onInput = [&t, screen, frame = t.engine().Time().frameCount]() {
        int64_t now = t.engine().Time().frameCount;
        if (now == frame) t.engine().Input().TouchBegan(1, screen);
        if (now == frame + 1) t.engine().Input().TouchEnded(1, screen);
    };
    t.RunFrames(2);
    // The hook is removed so that frames run later by the test get no input from this tap.
    t.engine().onInput = nullptr;
}

std::vector<RopePullerMain*> Pullers(TestEngine& t) { return t.scene().FindComponents<RopePullerMain>(); }
std::string Count(TestEngine& t) { return t.scene().FindObject("Canvas/Count")->GetComponent<TextLabel>()->text; }
}  // namespace

TEST(PullerSpawning, TapsOnGroundPlacePullersWithinTheBudget) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.pullers = 3;
    StartLevel(t, level);
    int noMore = 0;
    auto counter = Delegate<>::FromFunction([&] { ++noMore; });
    LevelData::NoMorePullersLeft.Subscribe(counter);
    LevelData* data = LevelData::Instance.Get();
    EXPECT_EQ(Count(t), "x3");  // the interface shows the budget from the start

    EXPECT_TRUE(Pullers(t).empty());
    TapWorld(t, {-5, 0, -10});
    ASSERT_EQ(Pullers(t).size(), 1u);
    Vec3 p = Pullers(t)[0]->GetTransform().Position();
    // The position comes from casting the screen point back into the world, so it is compared with
    // a small tolerance.
    EXPECT_NEAR(p.x, -5.0f, 0.05f);
    EXPECT_NEAR(p.z, -10.0f, 0.05f);
    EXPECT_EQ(Count(t), "x2");
    EXPECT_FLOAT_EQ(data->currentRopeTearValue, 1.5f);

    TapWorld(t, {5, 0, -10});
    EXPECT_EQ(data->numberOnActiveRopes, 2);
    EXPECT_FLOAT_EQ(data->currentRopeTearValue, 1.8f);  // switches at the second placement
    // Called directly in place of cutting a real rope: the count goes from 2 to 1, and the
    // threshold falls back.
    data->RopeCut();
    EXPECT_FLOAT_EQ(data->currentRopeTearValue, 1.5f);  // and back after a cut

    // The green marker follows the pointer over ground while pullers are left.
    Vec3 spot = *Camera::Main(t.scene())->WorldToScreenPoint({12, 0, 5});
    // Moves the pointer without touching, so the marker shows but no puller is placed.
    t.engine().Input().SetPointer({spot.x, spot.y});
    t.RunFrame();
    SceneObject* ghost = t.scene().FindObject("Ghost");
    EXPECT_TRUE(ghost->ActiveSelf());
    EXPECT_NEAR(Distance(ghost->GetTransform().Position(), {12, 0, 5}), 0.0f, 0.05f);
    // The third of three pullers: NoMorePullersLeft is raised when the budget runs out, and the
    // further tap below doesn't raise it again.
    TapWorld(t, {0, 0, -12});
    EXPECT_EQ(Count(t), "x0");
    EXPECT_EQ(noMore, 1);
    TapWorld(t, {3, 0, -12});  // beyond the budget
    EXPECT_EQ(Pullers(t).size(), 3u);
    EXPECT_EQ(noMore, 1);
    EXPECT_FALSE(t.scene().FindObject("Ghost")->ActiveSelf());  // off once the budget is spent
    // The event is static and the delegate writes to the local noMore, so it has to go before the
    // test returns.
    LevelData::NoMorePullersLeft.Unsubscribe(counter);
}

TEST(PullerSpawning, TouchEndingOnTheFirstActiveFramePlacesNothing) {
    TestEngine t(GameplayProject());
    t.Load(GameplayLevel().Json());
    t.RunFrame();
    Vec3 projected = *Camera::Main(t.scene())->WorldToScreenPoint({0, 0, -10});
    Vec2 screen{projected.x, projected.y};
    t.engine().onInput = [&] { t.engine().Input().TouchBegan(1, screen); };
    t.RunFrame();  // the touch begins before the level starts
    // Sent between the two frames, so the touch straddles the start. A finger still down from
    // before the level began must not count as a tap when it lifts.
    VORLA_COMMON::EventManager::TriggerEvent(TAPPED_START);
    t.engine().onInput = [&] { t.engine().Input().TouchEnded(1, screen); };
    t.RunFrame();  // and ends on the first frame the controls are allowed
    t.engine().onInput = nullptr;
    t.RunFrames(2);
    EXPECT_TRUE(Pullers(t).empty());
    // Shows that the controls did come alive, so the missing puller isn't due to controls that
    // never ran.
    EXPECT_TRUE(Find<VORLA_CONTROLS::ControlsScript>(t)->hasStarted);
}

TEST(PullerSpawning, NoPlacementWhileTheCutButtonIsSelectedOrOffTheGround) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.pullers = 2;
    // The box is 2 high around y = 1, so its top face is at y = 2, where the first tap is aimed.
    // Its collider has no Ground tag.
    level.extraObjects = R"({"name": "Box", "position": [0, 1, -10], "scale": [4, 2, 4],
                             "components": [{"type": "BoxCollider"}]})";
    StartLevel(t, level);
    TapWorld(t, {0, 2, -10});  // a tap on the box, not on ground
    EXPECT_TRUE(Pullers(t).empty());

    // A tap on the cut button selects it: the touch reaches the controls (there is ground behind
    // the button) but places nothing. The next tap elsewhere clears the selection and places.
    auto* events = t.scene().FindSystem<EventSystem>();
    ASSERT_NE(events, nullptr);
    Vec2 button{720 - 100, 75};
    auto behind = t.scene().System<PhysicsWorld>().Raycast(Camera::Main(t.scene())->ScreenPointToRay(button));
    // Makes sure there is ground under the button's pixel. Otherwise the tap would place nothing
    // anyway, and the test would prove nothing about the selection.
    ASSERT_TRUE(behind && behind->object->tag == "Ground");
    t.engine().onInput = [&, frame = t.engine().Time().frameCount] {
        int64_t now = t.engine().Time().frameCount;
        if (now == frame) t.engine().Input().TouchBegan(1, button);
        if (now == frame + 1) t.engine().Input().TouchEnded(1, button);
    };
    t.RunFrames(3);
    t.engine().onInput = nullptr;
    // The button stays selected after the touch has ended, and that selection is what holds the
    // placement back.
    EXPECT_EQ(events->CurrentSelected(), t.scene().FindObject("Canvas/CutButton"));
    EXPECT_TRUE(Pullers(t).empty());
    TapWorld(t, {-10, 0, -10});
    EXPECT_EQ(Pullers(t).size(), 1u);
}

// Without a main camera a tap can't be aimed: the first one says what is missing, once.
TEST(PullerSpawning, TapsWithoutAMainCameraLogOneErrorNamingIt) {
    TestEngine t(GameplayProject());
    StartLevel(t, GameplayLevel());
    // Projected while the camera still has its tag; afterwards Camera::Main would find none. That
    // is also why TapWorld can't be used for these taps.
    Vec3 projected = *Camera::Main(t.scene())->WorldToScreenPoint({0, 0, -10});
    t.scene().FindObject("MainCamera")->tag = "Untagged";
    // Capturing starts after the setup, so the count below covers the messages of the two taps and
    // not those of loading.
    LogCapture capture;
    for (int i = 0; i < 2; ++i) {
        t.engine().onInput = [&, frame = t.engine().Time().frameCount] {
            int64_t now = t.engine().Time().frameCount;
            if (now == frame) t.engine().Input().TouchBegan(1, {projected.x, projected.y});
            if (now == frame + 1) t.engine().Input().TouchEnded(1, {projected.x, projected.y});
        };
        t.RunFrames(2);
    }
    t.engine().onInput = nullptr;
    EXPECT_TRUE(Pullers(t).empty());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("no active camera tagged \"MainCamera\"")) << capture.Lines().size();
}

TEST(PullerSpawning, BudgetOfZeroPlacesNothingAndRaisesNothing) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.pullers = 0;
    StartLevel(t, level);
    int noMore = 0;
    auto counter = Delegate<>::FromFunction([&] { ++noMore; });
    LevelData::NoMorePullersLeft.Subscribe(counter);
    // Repeated taps, to show that the event belongs to using up the last puller. A level that
    // starts with none has nothing to use up.
    for (int i = 0; i < 3; ++i) TapWorld(t, {0, 0, -10});
    EXPECT_TRUE(Pullers(t).empty());
    EXPECT_EQ(noMore, 0);
    LevelData::NoMorePullersLeft.Unsubscribe(counter);
}

TEST(PullerSpawning, SecondarySpawnerWaitsForItsGate) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    // This spawner stands beside the level's usual placement and makes pullers from the same
    // template mechanism, with a static event of its own.
    level.extraObjects = R"({"name": "Spawner", "components": [
        {"type": "RopePullerManager", "ropePullerTemplate": {"template": "puller"}}]})";
    StartLevel(t, level);
    auto* spawner = Find<RopePullerManager>(t);
    int added = 0;
    auto counter = Delegate<>::FromFunction([&] { ++added; });
    RopePullerManager::OnAddedRope.Subscribe(counter);
    // Before StartedRopePuller the call is ignored without raising the event; the same call after
    // it works.
    spawner->CreateRopePuller({1, 0, -5});
    EXPECT_EQ(added, 0);
    spawner->StartedRopePuller();
    spawner->CreateRopePuller({1, 0, -5});
    EXPECT_EQ(added, 1);
    auto pullers = Pullers(t);
    ASSERT_EQ(pullers.size(), 1u);
    // Asked for at height 0, the puller appears at 2: it is created two units above the given
    // point. No frame runs in between, so it can't have moved yet.
    EXPECT_EQ(pullers[0]->GetTransform().Position(), (Vec3{1, 2, -5}));
    RopePullerManager::OnAddedRope.Unsubscribe(counter);
}
