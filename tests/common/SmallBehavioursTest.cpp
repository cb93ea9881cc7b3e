#include <gtest/gtest.h>

#include "common/CameraController.h"
#include "common/EventManager.h"
#include "common/MoveBetweenTwoPositions.h"
#include "platform/ui/Image.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::MoveBetweenTwoPositions;

namespace {
// A shuttle between A (0, 0, 0) and B (4, 0, 0), turned differently, starting at B.
const char* kShuttle = R"({"objects": [{"name": "Bus", "components": [{"type": "EventManager"}]},
    {"id": "a", "name": "A", "rotation": [0, 90, 0]}, {"id": "b", "name": "B", "position": [4, 0, 0]},
    {"name": "Shuttle", "position": [4, 0, 0], "components": [{"type": "MoveBetweenTwoPositions",
        "position1": {"ref": "a"}, "position2": {"ref": "b"}, "speed": 2}]}]})";

size_t Subscribers(EVENT_TYPE e) {
    auto& lists = *EventManager::Instance()->eventDictionary;
    return lists.count(e) ? lists.at(e).Count() : 0;
}
}  // namespace

// Each 4-unit leg at 2 units/s takes just under 2 s: it turns back within 0.1 of the anchor.
// The rotation jumps to the anchor it heads for; the level's end stops it for good.
TEST(MoveBetweenTwoPositions, ShuttlesTurningBackShortOfEachAnchorUntilTheLevelEnds) {
    TestEngine t;
    Scene& s = t.Load(kShuttle);
    auto* shuttle = s.FindObject("Shuttle")->GetComponent<MoveBetweenTwoPositions>();
    Transform& tf = s.FindObject("Shuttle")->GetTransform();
    int frames = 0;
    while (shuttle->isMovingToPos1 && frames < 200) {
        t.RunFrame();
        ++frames;
        if (frames == 1) {
            EXPECT_LT(Angle(tf.Rotation(), Quat::Euler(0, 90, 0)), 1e-3f);
        }
    }
    EXPECT_EQ(frames, 118);  // 3.9 units at 1/30 a frame: the 118th frame comes within 0.1
    EXPECT_LT(tf.Position().x, 0.1f);
    t.RunFrame();
    EXPECT_LT(Angle(tf.Rotation(), Quat::Identity()), 1e-3f);  // heading back to B

    EventManager::TriggerEvent(GAME_OVER);
    Vec3 stopped = tf.Position();
    EventManager::TriggerEvent(TAPPED_START);
    t.RunFrames(30);
    EXPECT_EQ(tf.Position(), stopped);
    EXPECT_FALSE(shuttle->isMoving);
}

TEST(MoveBetweenTwoPositions, HoldsExactlyItsTwoSubscriptionsWhileActive) {
    TestEngine t;
    Scene& s = t.Load(kShuttle);
    SceneObject* shuttle = s.FindObject("Shuttle");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Subscribers(LEVEL_CLEAR), 1u);
        EXPECT_EQ(Subscribers(GAME_OVER), 1u);
        shuttle->SetActive(false);
        EXPECT_EQ(Subscribers(LEVEL_CLEAR), 0u);
        EXPECT_EQ(Subscribers(GAME_OVER), 0u);
        shuttle->SetActive(true);
    }
}

TEST(Billboard, FacesTheWayTheMainCameraFaces) {
    TestEngine t;
    Scene& s = t.Load(
        R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 20, -20], "rotation": [40, 30, 0]},
        {"name": "Sign", "position": [5, 1, 5], "components": [{"type": "Billboard"}]}]})");
    t.RunFrame();
    Transform& sign = s.FindObject("Sign")->GetTransform();
    Transform& cam = s.FindObject("Cam")->GetTransform();
    EXPECT_NEAR(Dot(sign.Forward(), cam.Forward()), 1.0f, 1e-4f);
    EXPECT_NEAR(sign.Right().y, 0.0f, 1e-4f);  // kept upright: no roll
    cam.SetEulerAngles({10, -60, 0});
    t.RunFrame();
    EXPECT_NEAR(Dot(sign.Forward(), cam.Forward()), 1.0f, 1e-4f);
}

// The hand is a UI element placed by its position: a resting or moving touch moves it there
// from the frame after the touch began; the frame a touch begins or ends leaves it be.
TEST(TouchHandScript, FollowsTheFirstTouchFromTheFrameAfterItBegins) {
    TestEngine t;
    Scene& s = t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Hand", "position": [100, 100, 7], "components": [
          {"type": "Image", "placeAtPosition": true, "size": [80, 80]}, {"type": "TouchHandScript"}]}]}]})");
    Transform& hand = s.FindObject("Canvas/Hand")->GetTransform();
    InputState& in = t.engine().Input();
    struct Step {
        std::function<void()> input;
        Vec3 expected;
    } steps[] = {
        {[&] {
             in.TouchBegan(1, {300, 500});
         },
         {100, 100, 7}},
        {[] {}, {300, 500, 7}},  // resting
        {[&] {
             in.TouchMoved(1, {320, 520});
         },
         {320, 520, 7}},
        {[&] {
             in.TouchEnded(1, {400, 600});
         },
         {320, 520, 7}},
        {[] {}, {320, 520, 7}},
    };
    for (const Step& step : steps) {
        t.engine().onInput = step.input;
        t.RunFrame();
        EXPECT_EQ(hand.Position(), step.expected);
    }
    UIRect r = s.FindObject("Canvas/Hand")->GetComponent<Image>()->ScreenRect();
    EXPECT_EQ(r.min, (Vec2{280, 480}));  // its pivot (the centre) at its position, in pixels
}

TEST(CameraController, EasesTowardsTheCurrentViewByClampedFrameShare) {
    struct Case {
        float speed;
        float x;  // after one frame of 1/60 s, from 0 towards 60
    } cases[] = {{0.0f, 0.0f}, {1.5f, 1.5f}, {600.0f, 60.0f}, {-5.0f, 0.0f}};
    for (const Case& c : cases) {
        TestEngine t;
        Scene& s = t.Load(R"({"objects": [{"id": "v0", "name": "V0", "position": [60, 0, 0]},
            {"id": "v1", "name": "V1", "position": [0, 30, 0]},
            {"name": "Rig", "rotation": [30, 0, 0], "components": [{"type": "CameraController",
              "view": [{"ref": "v0"}, {"ref": "v1"}], "transitionSpeed": )" +
                          std::to_string(c.speed) + "}]}]}");
        t.RunFrame();
        Transform& rig = s.FindObject("Rig")->GetTransform();
        EXPECT_NEAR(rig.Position().x, c.x, 1e-4f) << c.speed;
        EXPECT_LT(Angle(rig.Rotation(), Quat::Euler(30, 0, 0)), 1e-3f);
    }
    TestEngine t;
    Scene& s = t.Load(R"({"objects": [{"id": "v0", "name": "V0", "position": [60, 0, 0]},
        {"id": "v1", "name": "V1", "position": [0, 30, 0]},
        {"name": "Rig", "components": [{"type": "CameraController", "view": [{"ref": "v0"}, {"ref": "v1"}],
          "transitionSpeed": 600}]}]})");
    auto* rig = s.FindObject("Rig")->GetComponent<CameraController>();
    t.RunFrame();
    rig->ZoomIn();
    t.RunFrame();
    EXPECT_EQ(rig->GetTransform().Position(), (Vec3{0, 30, 0}));
    rig->ZoomOut();
    t.RunFrame();
    EXPECT_EQ(rig->GetTransform().Position(), (Vec3{60, 0, 0}));
}

// A linear move from where it stands to where the target stood, over `time` of game time.
TEST(MoveToTargetOnStart, MovesAtConstantSpeedOnGameTime) {
    for (float timeScale : {1.0f, 0.5f}) {
        TestEngine t;
        Scene& s = t.Load(R"({"objects": [{"id": "goal", "name": "Goal", "position": [10, 0, -20]},
            {"name": "Mover", "position": [0, 0, 0], "components": [{"type": "MoveToTargetOnStart",
              "target": {"ref": "goal"}, "time": 2}]}]})");
        t.engine().Time().timeScale = timeScale;
        t.RunFrame(0.0f);                                               // the move starts before the first frame
        s.FindObject("Goal")->GetTransform().SetPosition({100, 0, 0});  // not followed
        t.RunFrames(60);
        Vec3 p = s.FindObject("Mover")->GetTransform().Position();
        EXPECT_NEAR(p.x, 5.0f * timeScale, 1e-3f) << timeScale;
        EXPECT_NEAR(p.z, -10.0f * timeScale, 1e-3f) << timeScale;
        t.RunFrames(static_cast<int>(120 / timeScale) - 60);
        EXPECT_EQ(s.FindObject("Mover")->GetTransform().Position(), (Vec3{10, 0, -20}));
    }
}
