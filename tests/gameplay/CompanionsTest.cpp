/*
 * Exercises the helpers that accompany the pulled object: a simple puller, a marker with an arrow,
 * a water splash and a rider that aligns itself with the ground. Each test starts the same level,
 * which holds all of them, and reads back poses or velocities. Where a helper waits for a rope
 * event, the test raises the channel by hand instead of playing a rope through. Marker and rider
 * are already posed when StartLevel returns, so their tests run no further frames.
 */
#include <gtest/gtest.h>

#include "gameplay/MainObjectPulled.h"
#include "gameplay/MockPuller.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerNew.h"
#include "gameplay/StayAboveGround.h"
#include "gameplay/WaterSplasher.h"
#include "platform/physics/Rigidbody.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
// The marker, its arrow and the rider start in poses that differ from the expected ones, so the
// checks can't pass on the loaded values. The rider stands over the ramp's centre, about 1.4 above
// its surface and well within its rayLength of 5.
GameplayLevel CompanionLevel() {
    GameplayLevel level;
    level.extraObjects = R"J(
        {"name": "Pusher", "position": [20, 5, 0],
         "components": [{"type": "Rigidbody", "mass": 5, "useGravity": false},
                        {"type": "RopePullerNew", "target": {"ref": "crate"}}]},
        {"name": "Marker", "position": [-5, 0, 0], "rotation": [20, 0, 30],
         "components": [{"type": "MockPuller", "arrowCanvas": {"ref": "arrow"}}],
         "children": [{"id": "arrow", "name": "Arrow", "position": [0, 3, 0], "rotation": [45, 10, 0]}]},
        {"name": "Splash", "position": [0, -3, -20], "components": [{"type": "WaterSplasher"}]},
        {"name": "Ramp", "position": [-30, 0, 0], "rotation": [0, 0, 30], "scale": [10, 1, 10],
         "components": [{"type": "BoxCollider"}]},
        {"name": "Rider", "position": [-30, 2, 0], "rotation": [0, 70, 0],
         "components": [{"type": "StayAboveGround", "rayLength": 5}]})J";
    return level;
}
}  // namespace

TEST(Companions, SimplePullerPushesAwayFromItsTargetWithOneForce) {
    TestEngine t(GameplayProject());
    StartLevel(t, CompanionLevel());
    auto* pusher = Find<RopePullerNew>(t);
    pusher->SetUp();
    pusher->SetUp();  // a second set-up re-aims; the force is replaced, not added
    EXPECT_FLOAT_EQ(pusher->currPullForce, pusher->pullForce);
    Vec3 away = (pusher->GetTransform().Position() - Vec3{0, 1.5f, 30}).Normalized();
    // pullDir points towards the target, while the force acts along its negative.
    EXPECT_NEAR(Dot(-pusher->pullDir, away), 1.0f, 1e-4f);
    t.RunFrames(30, 0.02f);
    // 29 steps of 50 N on 5 kg, away from the target.
    Vec3 v = pusher->GetComponent<Rigidbody>()->Velocity();
    // That is 5.8 units/s. Forces added up over the two set-ups would give 11.6, and a single step
    // more or less shifts the result by 0.2, beyond the tolerance.
    EXPECT_NEAR(Dot(v, away), 29 * 50.0f * 0.02f / 5.0f, 0.05f);

    // Cleared first, so that only the event can turn it back on.
    pusher->isPulling = false;
    MainObjectPulled::OnPullerAttached.Raise();  // the channel sets it up too
    EXPECT_TRUE(pusher->isPulling);
}

TEST(Companions, MarkerFacesTheObjectAndKeepsItsArrowLevelJustAbove) {
    TestEngine t(GameplayProject());
    StartLevel(t, CompanionLevel());
    Transform& marker = t.scene().FindObject("Marker")->GetTransform();
    // The offset is (5, 0, 30), a heading of about 9.5 degrees. Its y is zero, so the loaded pitch
    // of 20 must be gone for the dot product to reach 1.
    Vec3 toCrate = Vec3{0 - -5.0f, 0, 30}.Normalized();
    EXPECT_NEAR(Dot(marker.Forward(), toCrate), 1.0f, 1e-4f);  // turned about the vertical only
    Transform& arrow = t.scene().FindObject("Marker/Arrow")->GetTransform();
    EXPECT_NEAR(arrow.EulerAngles().x, 0.0f, 1e-3f);
    EXPECT_EQ(arrow.LocalPosition(), (Vec3{0, 0.1f, 0}));
}

TEST(Companions, SplashFollowsThePulledObjectFromTheFirstRope) {
    TestEngine t(GameplayProject());
    StartLevel(t, CompanionLevel());
    Transform& splash = t.scene().FindObject("Splash")->GetTransform();
    t.RunFrames(3);
    EXPECT_EQ(splash.Position(), (Vec3{0, -3, -20}));
    // The rope reference is empty: the event alone starts the following.
    RopeHolder::OnAddedRope.Raise(Vec3::Forward(), Ref<SceneObject>());
    t.RunFrame();
    EXPECT_TRUE(Find<WaterSplasher>(t)->isFollowing);
    EXPECT_EQ(splash.Position(), Find<ObjectToPull>(t)->GetTransform().Position());
}

TEST(Companions, StayAboveGroundTakesTheNormalOfWhatIsBelow) {
    TestEngine t(GameplayProject());
    StartLevel(t, CompanionLevel());
    Transform& rider = t.scene().FindObject("Rider")->GetTransform();
    Vec3 rampUp = t.scene().FindObject("Ramp")->GetTransform().Up();
    EXPECT_NEAR(Dot(rider.Up(), rampUp), 1.0f, 1e-4f);
    // The shortest turn from world up: the heading about the vertical is not kept.
    EXPECT_LT(Angle(rider.Rotation(), Quat::FromToRotation(Vec3::Up(), rampUp)), 0.05f);
}
