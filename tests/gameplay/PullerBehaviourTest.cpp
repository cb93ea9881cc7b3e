/*
 * Covers what a puller does after it exists: throwing and hauling through the colour buttons,
 * being cut, and reacting to the ground below and obstacles behind. ColourLevel supplies three
 * pre-placed pullers for the button tests, while the probe test creates its own through LevelData.
 * Buttons are pressed by calling InGameUI, whose effect on states and labels is read straight
 * away; probes and landing ropes need frames. The last two tests check the follow camera and the
 * counter of pullers left.
 */
#include <gtest/gtest.h>

#include "common/CameraManager.h"
#include "common/EventManager.h"
#include "gameplay/InGameUI.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerMain.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Rope.h"
#include "platform/services/FollowCamera.h"
#include "platform/ui/TextLabel.h"
#include "tests/gameplay/GameplayFixture.h"

using VORLA_COMMON::EventManager;

namespace {
// Pre-placed pullers of each colour, waiting for their buttons.
GameplayLevel ColourLevel() {
    GameplayLevel level;
    std::string objects;
    const char* colours[] = {"RED", "GREEN", "BLUE"};
    for (int i = 0; i < 3; ++i) {
        // Pullers 0, 1 and 2 stand at x = -10, 0 and 10, far enough apart not to touch.
        std::string x = std::to_string(-10 + 10 * i);
        // Builds one puller with its rope holder as a child. The index goes into the ids p0 to p2
        // and h0 to h2, through which the two components refer to each other, so both must change
        // together. The comma goes before the second and third objects, as JSON allows none at the
        // end.
        objects += std::string(i ? ",\n" : "") + R"J({"id": "p)J" + std::to_string(i) + R"J(", "name": ")J" +
                   colours[i] + R"J(", "position": [)J" + x + R"J(, 0, 0], "components": [
            {"type": "ClipsetController"}, {"type": "AnimationPlayer"},
            {"type": "RopeGenerator", "blueprintResolution": 0.5, "blueprintThickness": 0.15, "blueprintPooledParticles": 10},
            {"type": "RopePullerMain", "ropePullerColor": ")J" +
                   colours[i] + R"J(", "ropeHolder": {"ref": "h)J" + std::to_string(i) +
                   R"J(", "component": "RopeHolder"}},
            {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "center": [0, 1.5, 0], "height": 3}],
          "children": [{"id": "h)J" +
                   std::to_string(i) + R"J(", "name": "Holder", "layer": 2, "position": [0, 1.6, 0.7],
            "components": [{"type": "RopeHolder", "retractRope": true, "ropePullerMain": {"ref": "p)J" +
                   std::to_string(i) + R"J(", "component": "RopePullerMain"}},
                           {"type": "SphereCollider", "radius": 0.25, "isTrigger": true}, {"type": "RopeCollider"}]}]})J";
    }
    level.extraObjects = objects;
    return level;
}
// The name must be that of an object in the loaded scene, as the result of the lookup is used
// unchecked.
RopePullerMain* Puller(TestEngine& t, const char* name) {
    return t.scene().FindObject(name)->GetComponent<RopePullerMain>();
}
std::string Label(TestEngine& t, const char* name) {
    return t.scene().FindObject(name)->GetComponent<TextLabel>()->text;
}
}  // namespace

TEST(ColourButtons, FirstPressThrowsAndRelabelsLaterPressesHaulReleasesStop) {
    TestEngine t(GameplayProject());
    StartLevel(t, ColourLevel());
    InGameUI* ui = InGameUI::Instance.Get();
    RopePullerMain* green = Puller(t, "GREEN");
    EXPECT_EQ(green->pullDir, Vec3{});
    // The button says "Green" while the level data says "GREEN": case doesn't matter for the
    // colour name.
    ui->OnClickRopePullerBtn("Green");
    EXPECT_EQ(green->pullerState, CAN_RETRACT);
    EXPECT_EQ(green->pullDir, Vec3::Forward());  // backs away along its facing when it hauls
    EXPECT_EQ(Label(t, "Canvas/GreenLabel"), "PULL ROPE");
    EXPECT_EQ(Label(t, "Canvas/RedLabel"), "RED");
    EXPECT_EQ(Puller(t, "RED")->pullerState, CAN_MAKE_ROPE);
    RopeHolder* holder = green->ropeHolder.Get();
    // Taken after the throw as the reference: starting to haul must keep this speed, and letting
    // go must bring it back to ropeRetractSpeedFinal.
    float scaled = holder->currentRetractSpeed;

    ui->OnUnClickRopePullerBtn("Green");  // release after the throw: not hauling yet, nothing
    EXPECT_EQ(green->pullerState, CAN_RETRACT);
    ui->OnClickRopePullerBtn("Green");
    EXPECT_EQ(green->pullerState, IS_RETRACTING);
    EXPECT_FLOAT_EQ(holder->currentRetractSpeed, scaled);
    ui->OnUnClickRopePullerBtn("Green");
    EXPECT_EQ(green->pullerState, CAN_RETRACT);
    EXPECT_FLOAT_EQ(holder->currentRetractSpeed, holder->ropeRetractSpeedFinal);

    // A cut while in CAN_RETRACT doesn't make the puller fall.
    green->GetComponent<RopeGenerator>()->Cut();
    EXPECT_EQ(green->pullerState, CAN_RETRACT);
    // Layer 7 is the one a puller is moved to when it loses the ground, as the probe test below
    // shows.
    EXPECT_NE(green->Object().Layer(), 7);
}

TEST(ColourButtons, UnknownColourNamesActAsRed) {
    for (const char* name : {"red", "RED", "Purple", ""}) {
        // A fresh level per name, because the first press moves the red puller out of
        // CAN_MAKE_ROPE and a second would make it haul instead.
        TestEngine t(GameplayProject());
        StartLevel(t, ColourLevel());
        InGameUI::Instance.Get()->OnClickRopePullerBtn(name);
        EXPECT_EQ(Puller(t, "RED")->pullerState, CAN_RETRACT) << name;
        EXPECT_EQ(Puller(t, "BLUE")->pullerState, CAN_MAKE_ROPE) << name;
        EXPECT_EQ(InGameUI::Instance.Get()->currentRopeColor, RED);
    }
}

TEST(ColourButtons, PressingAColourWhosePullersThrewChangesNoLabel) {
    TestEngine t(GameplayProject());
    StartLevel(t, ColourLevel());
    InGameUI* ui = InGameUI::Instance.Get();
    ui->OnClickRopePullerBtn("Blue");
    // The first press has changed the label, so it is put back by hand. If the second press wrote
    // to it again, the text would no longer be BLUE.
    t.scene().FindObject("Canvas/BlueLabel")->GetComponent<TextLabel>()->SetText("BLUE");
    ui->OnClickRopePullerBtn("Blue");  // hauling now, no callback
    EXPECT_EQ(Label(t, "Canvas/BlueLabel"), "BLUE");
}

// The cut button reaches every generator, also those that haven't thrown: they stay cut for
// good (their later rope is never cut), but that rope still lands, with its pin cued.
TEST(ColourButtons, ARopeThrownAfterACutThatFoundNoneStillLands) {
    TestEngine t(GameplayProject());
    StartLevel(t, ColourLevel());
    int pins = 0;
    auto count = RopeGenerator::RopePinned::FromFunction([&pins](Vec3) { ++pins; });
    RopeGenerator::OnRopePinned.Subscribe(count);
    // Raised before any rope exists, so the generators are marked as cut with nothing to cut.
    InGameUI::OnCutActiveRopes.Raise();
    InGameUI::Instance.Get()->OnClickRopePullerBtn("Green");
    t.RunFrames(5);
    // Unsubscribed before the checks, since the fatal one below may leave the test early and the
    // static event would keep a delegate pointing at the local pins.
    RopeGenerator::OnRopePinned.Unsubscribe(count);
    RopeGenerator* green = Puller(t, "GREEN")->GetComponent<RopeGenerator>();
    EXPECT_EQ(pins, 1);
    EXPECT_TRUE(green->hasBeenCut);
    ASSERT_NE(green->rope.Get(), nullptr);
}

TEST(Probes, NoGroundBelowFreesThePullerAndAnObstacleBehindStopsIt) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.pullers = 2;
    // The pit is solid but not tagged Ground, so a puller above it has something below and still
    // no ground. The wall is 2 deep around z = -8, so its near face is at z = -7, three units
    // behind a puller standing at z = -4.
    level.extraObjects = R"J({"name": "Pit", "tag": "NotGround", "position": [100, -5, 0], "scale": [20, 1, 20],
                               "components": [{"type": "BoxCollider"}]},
                              {"name": "Wall", "tag": "Obstacle", "position": [-20, 2, -8], "scale": [6, 4, 2],
                               "components": [{"type": "BoxCollider"}]})J";
    StartLevel(t, level);
    LevelData::Instance.Get()->CreatePuller({-20, 0, -4});  // the wall is right behind it (world -z)
    t.RunFrame();
    RopePullerMain* stopped = Find<RopePullerMain>(t);
    EXPECT_EQ(stopped->pullerState, PULLED_TO_MAX);
    // A blocked puller can't back away, so its rope is pulled in at the power speed instead.
    EXPECT_FLOAT_EQ(stopped->ropeHolder->currentRetractSpeed, stopped->ropeHolder->ropeRetractSpeedPower);
    stopped->ropeHolder->currentRetractSpeed = 1.0f;  // whatever sets it, the probe resets it every frame
    t.RunFrame();
    EXPECT_FLOAT_EQ(stopped->ropeHolder->currentRetractSpeed, stopped->ropeHolder->ropeRetractSpeedPower);

    // Off the ground's edge, over the pit: the body is freed and falls, still on its rope.
    LevelData::Instance.Get()->CreatePuller({100, 5, 0});
    t.RunFrame();
    // The first puller is still in the scene, so Find would return that one; the newest is taken
    // from the end of the list.
    RopePullerMain* falling = t.scene().FindComponents<RopePullerMain>().back();
    EXPECT_EQ(falling->pullerState, NOGROUND);
    auto* body = falling->GetComponent<Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    // With the tilt axes released the body can tumble as it falls, not just drop upright.
    EXPECT_FALSE(body->freezeRotationX || body->freezeRotationZ);
    EXPECT_EQ(falling->Object().Layer(), 7);
    float y = falling->GetTransform().Position().y;
    t.RunFrames(10);
    EXPECT_LT(falling->GetTransform().Position().y, y);
}

TEST(CameraManager, TargetsTheFirstPulledObjectAndSwitchesOnAtTheClear) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    // Two follow cameras, both switched off. The manager refers to the second, so taking the first
    // one found would leave FollowCam without a target and fail the test.
    level.extraObjects = R"J({"name": "Follow", "components": [{"type": "FollowCamera", "enabled": false}]},
        {"name": "Cameras", "components": [{"type": "CameraManager", "followCamera": {"ref": "followCam", "component": "FollowCamera"}}]},
        {"id": "followCam", "name": "FollowCam", "components": [{"type": "FollowCamera", "enabled": false}]})J";
    StartLevel(t, level);
    auto* follow = t.scene().FindObject("FollowCam")->GetComponent<FollowCamera>();
    EXPECT_EQ(follow->TargetCount(), 1u);
    Vec3 focus;
    // Focus reports through its return value whether it has a point to give, so focus is compared
    // only after that holds.
    ASSERT_TRUE(follow->Focus(focus));
    EXPECT_EQ(focus, Find<ObjectToPull>(t)->GetTransform().Position());
    // Losing must leave the camera off. The level is then started anew, so that the same scene can
    // also show the clear switching it on.
    EventManager::TriggerEvent(GAME_OVER);
    EXPECT_FALSE(follow->Enabled());
    EventManager::TriggerEvent(TAPPED_START);
    EventManager::TriggerEvent(LEVEL_CLEAR);
    EXPECT_TRUE(follow->Enabled());
}

TEST(PullerCounter, ShowsThePullersLeftAndHidesInALevelWithNoneToPlace) {
    for (int pullers : {0, 2}) {
        TestEngine t(GameplayProject());
        GameplayLevel level;
        level.pullers = pullers;
        StartLevel(t, level);
        SceneObject* count = t.scene().FindObject("Canvas/Count");
        EXPECT_EQ(count->ActiveSelf(), pullers > 0) << pullers;
        // The text is written even where the label is hidden: with no pullers to place it reads
        // x0.
        EXPECT_EQ(Label(t, "Canvas/Count"), "x" + std::to_string(pullers));
    }
}
