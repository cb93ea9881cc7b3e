/*
 * Loads small scenes with a FollowCamera, registers targets through AddTarget and checks where the
 * camera object stands after some frames. The expected position is the weighted mean of the target
 * positions plus the configured offset. One test covers the enabled flag and the separate
 * horizontal and vertical weights, the other a target that fades in and a goal that is approached
 * with smoothing.
 */
#include <gtest/gtest.h>

#include "platform/services/FollowCamera.h"
#include "tests/support/TestEngine.h"

TEST(FollowCamera, FramesItsWeightedTargetsOnlyWhileEnabled) {
    TestEngine t;
    t.Load(R"({"objects": [
        {"name": "Cam", "position": [0, 10, -10],
         "components": [{"type": "FollowCamera", "offset": [0, 10, -10], "smoothTime": 0, "zoomPerUnitSpread": 0,
                         "enabled": false}]},
        {"name": "A", "position": [10, 0, 20]}, {"name": "B", "position": [20, 4, 20]}]})");
    auto* cam = t.scene().FindObject("Cam")->GetComponent<FollowCamera>();
    cam->AddTarget(Ref<SceneObject>(t.scene().FindObject("A")), 1, 1, 0, {0, 0});
    cam->AddTarget(Ref<SceneObject>(t.scene().FindObject("B")), 3, 0, 0, {0, 0});
    t.RunFrames(3);
    EXPECT_EQ(t.scene().FindObject("Cam")->GetTransform().Position(), (Vec3{0, 10, -10}));  // off: stays

    cam->SetEnabled(true);
    t.RunFrame();
    // x, z weighted 1:3 by horizontal influence; y from A alone (B has no vertical influence).
    Vec3 p = t.scene().FindObject("Cam")->GetTransform().Position();
    // x is (10 * 1 + 20 * 3) / 4 = 17.5, z is 20 - 10 = 10, and y is A's 0 plus the offset's 10.
    EXPECT_NEAR(p.x, 17.5f, 1e-4f);
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
    EXPECT_NEAR(Dot(t.scene().FindObject("Cam")->GetTransform().Forward(), Vec3{0, -1, 1}.Normalized()), 1.0f, 1e-4f);
}

TEST(FollowCamera, TransitionRampsANewTargetInAndSmoothingCatchesUp) {
    TestEngine t;
    t.Load(R"({"objects": [
        {"name": "Cam", "components": [{"type": "FollowCamera", "offset": [0, 0, -10], "smoothTime": 0,
                                        "zoomPerUnitSpread": 0}]},
        {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [10, 0, 0]}]})");
    auto* cam = t.scene().FindObject("Cam")->GetComponent<FollowCamera>();
    cam->AddTarget(Ref<SceneObject>(t.scene().FindObject("A")), 1, 1, 0, {0, 0});
    cam->AddTarget(Ref<SceneObject>(t.scene().FindObject("B")), 1, 1, 1.0f, {0, 0});
    t.RunFrames(30);  // B at half weight: focus x = 10 * 0.5 / 1.5
    EXPECT_NEAR(t.scene().FindObject("Cam")->GetTransform().Position().x, 10.0f / 3.0f, 0.2f);
    // 70 frames in all outlast B's 1 second ramp, so both targets weigh the same: 10 * 1 / 2 = 5.
    t.RunFrames(40);
    EXPECT_NEAR(t.scene().FindObject("Cam")->GetTransform().Position().x, 5.0f, 1e-3f);

    cam->smoothTime = 0.5f;
    // Moves the goal from 5 to (0 + 30) / 2 = 15; one frame must land strictly between the two.
    t.scene().FindObject("B")->GetTransform().SetPosition({30, 0, 0});
    t.RunFrame();
    float afterOne = t.scene().FindObject("Cam")->GetTransform().Position().x;
    EXPECT_GT(afterOne, 5.0f);
    EXPECT_LT(afterOne, 15.0f);  // smoothed, not snapped
    t.RunFrames(300);
    EXPECT_NEAR(t.scene().FindObject("Cam")->GetTransform().Position().x, 15.0f, 1e-2f);
}
