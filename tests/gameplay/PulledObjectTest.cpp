/*
 * Drives the pulled crate and the main object that rides on it, without placing any pullers. Ropes
 * are faked by raising RopeHolder::OnAddedRope with a direction. Frames are then run, and the
 * tests read the crate's direction, body and lift, or the main object's position and rotation.
 * Game events are static and handled at once, so some checks follow an event directly, while
 * anything that moves or follows needs a frame first. Tests that look at the time before the start
 * load the level themselves and send TAPPED_START later.
 */
#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "common/RotatingScript.h"
#include "gameplay/InGameUI.h"
#include "gameplay/MainObjectPulled.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeHolder.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/RopeRigidbody.h"
#include "tests/gameplay/GameplayFixture.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GAME_STATE;
using VORLA_COMMON::GameStateManager;

namespace {
// Stands in for a rope taking hold: listeners get the direction and an empty object reference.
void AddRope(Vec3 d) { RopeHolder::OnAddedRope.Raise(d, Ref<SceneObject>()); }
GAME_STATE State() { return GameStateManager::Instance.Get()->gameState; }
}  // namespace

TEST(PulledObject, RopesAddUpToAUnitPullDirection) {
    TestEngine t(GameplayProject());
    StartLevel(t, GameplayLevel{});
    ObjectToPull* crate = Find<ObjectToPull>(t);
    EXPECT_EQ(crate->directionOfForce, Vec3::Zero());  // no rope, no direction, no force
    AddRope({1, 0, 0});
    AddRope({0, 0, 1});  // same frame: equal weights
    t.RunFrame();
    EXPECT_NEAR((crate->directionOfForce - Vec3{1, 0, 1}.Normalized()).Length(), 0.0f, 1e-6f);
    AddRope({-1, 0, 0});  // a later rope weighs as much as all earlier ones together
    t.RunFrame();
    // The stored direction is already a unit vector, so the new rope is added to it as an equal:
    // (0.707, 0, 0.707) + (-1, 0, 0) = (-0.293, 0, 0.707), which normalizes to about (-0.383, 0,
    // 0.924).
    Vec3 expected = (Vec3{1, 0, 1}.Normalized() + Vec3{-1, 0, 0}).Normalized();
    EXPECT_NEAR((crate->directionOfForce - expected).Length(), 0.0f, 1e-6f);
    EXPECT_EQ(crate->numOfRopesAttached, 3);
    // A kinematic body ignores forces, so with ropes attached both the body and its rope particles
    // must be left to the simulation.
    EXPECT_FALSE(crate->Body()->isKinematic);
    EXPECT_FALSE(crate->GetComponent<RopeRigidbody>()->kinematicForParticles);
}

TEST(PulledObject, PullForceAccumulatesPerFrameAndActsPerStep) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.crateBody = R"J("mass": 2, "useGravity": false)J";
    StartLevel(t, level);
    ObjectToPull* crate = Find<ObjectToPull>(t);
    // Neither friction nor contact may slow the crate, or the speed would no longer be force times
    // time over mass.
    crate->GetTransform().SetPosition({0, 20, 30});  // in the air, clear of the ground
    AddRope({0, 0, 1});
    t.RunFrames(60, 0.02f);  // one step a frame; a frame's force acts at the next frame's step
    // The crate moves against the direction given by the rope. A force of 10 on a mass of 2 adds
    // 0.1 per step of 0.02 s. The first frame's force waits for the second frame's step, so 60
    // frames make 59 pushes and a speed of -5.9.
    EXPECT_NEAR(crate->Body()->Velocity().z, -59 * 10.0f * 0.02f / 2.0f, 0.01f);
    EXPECT_NEAR(crate->Body()->Velocity().x, 0.0f, 1e-3f);

    // Retract stops it dead (before the ropes haul it on).
    InGameUI::Instance.Get()->OnClickRetractRopes();
    // Read before another frame runs, because the next step may already move the crate again.
    EXPECT_EQ(crate->Body()->Velocity(), Vec3::Zero());
    EXPECT_FALSE(crate->Body()->isKinematic);
}

TEST(PulledObject, FlyingObjectWeakensItsLiftPerRopeFliesAndLands) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.flying = true;
    // Loaded without StartLevel, since the first checks need a level that hasn't been started.
    t.Load(level.Json());
    ObjectToPull* crate = Find<ObjectToPull>(t);
    crate->upForceFlying = 10;
    crate->upForceReduction = 2;
    crate->moveSpeed = 3;
    t.RunFrame();
    t.RunFrames(10);
    EXPECT_NEAR(crate->GetTransform().Position().z, 30.0f, 1e-4f);  // doesn't fly before the start
    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_TRUE(crate->canMove);
    auto* lift = crate->GetComponent<ConstantForce>();
    // The loss grows with the rope count: rope n takes (n - 1) * upForceReduction off the current
    // lift. With 10 and 2 that is 10 - 0, 10 - 2, 8 - 4 and 4 - 6, so the fourth rope turns the
    // lift downwards.
    const float expected[] = {10, 8, 4, -2};
    for (float f : expected) {
        AddRope({0, 0, 0});  // no pull direction: only the lift changes
        // The lift changes inside the raise itself; no frame is run between the ropes.
        EXPECT_FLOAT_EQ(lift->force.y, f);
    }
    float z = crate->GetTransform().Position().z;
    t.RunFrames(60);
    EXPECT_NEAR(crate->GetTransform().Position().z - z, 3.0f, 0.25f);  // forward at moveSpeed
    // Pulled down by the negative lift, it lands: the level is cleared.
    t.RunFrames(600);
    EXPECT_EQ(State(), GAME_STATE::LEVEL_CLEAR);
    // Landing ends the forward flight and hands the crate to gravity with no lift left, yet
    // isFlying stays set: it marks the kind of object, not whether it is in the air.
    EXPECT_FALSE(crate->canMove);
    EXPECT_TRUE(crate->isFlying);
    EXPECT_TRUE(crate->Body()->useGravity);
    EXPECT_EQ(lift->force, Vec3::Zero());
}

TEST(PulledObject, GroundBoundObjectTouchingGroundRaisesNothing) {
    TestEngine t(GameplayProject());
    StartLevel(t, GameplayLevel{});
    AddRope({0, 0, 1});
    // Long enough for the crate to rest and slide on the ground. The contact that clears a flying
    // level must not clear this one.
    t.RunFrames(120);
    EXPECT_EQ(State(), GAME_STATE::GAME_ACTIVE);
}

TEST(MainObject, FollowsTheAttachPointOnlyWhileActiveAndWatchesItsHeight) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    // Both effects start inactive, so ActiveSelf shows later which event switched them on.
    level.extraObjects = R"J({"name": "Spin", "components": [{"type": "RotatingScript"}]},
        {"id": "fx", "name": "Fx", "active": false}, {"id": "clearFx", "name": "ClearFx", "active": false})J";
    t.Load(level.Json());
    auto* main = Find<MainObjectPulled>(t);
    ObjectToPull* crate = Find<ObjectToPull>(t);
    main->offsetPos = {0, 1, 0};
    main->particleFX = Ref<SceneObject>(t.scene().FindObject("Fx"));
    main->crashedParticleFXs = {Ref<SceneObject>(t.scene().FindObject("ClearFx"))};
    t.RunFrame();
    crate->GetTransform().SetPosition({5, 1.5f, 20});
    t.RunFrame();
    EXPECT_EQ(main->GetTransform().Position(), (Vec3{0, 1.5f, 30}));  // not before the start
    EventManager::TriggerEvent(TAPPED_START);
    // Kinematic, so that gravity and contacts can't shift the crate between placing it and the
    // frame that copies its position.
    crate->Body()->isKinematic = true;
    crate->GetTransform().SetPosition({5, 1.5f, 20});
    t.RunFrame();
    // The attach point's position plus offsetPos: (5, 1.5, 20) + (0, 1, 0).
    EXPECT_EQ(main->GetTransform().Position(), (Vec3{5, 2.5f, 20}));

    int cuts = 0;
    auto counter = Delegate<>::FromFunction([&] { ++cuts; });
    MainObjectPulled::OnCutRope.Subscribe(counter);
    crate->GetTransform().SetPosition({0, -7, 0});  // main object at -6: below the floor
    t.RunFrames(3);
    // The event is raised again on every frame spent below the floor, not once per fall: three
    // frames, three cuts. The game goes on meanwhile.
    EXPECT_EQ(cuts, 3);
    EXPECT_EQ(State(), GAME_STATE::GAME_ACTIVE);
    crate->GetTransform().SetPosition({0, -6, 0});  // exactly -5: nothing
    t.RunFrame();
    EXPECT_EQ(cuts, 3);
    crate->GetTransform().SetPosition({0, 151, 0});  // main object at 152: above the ceiling
    t.RunFrame();
    EXPECT_EQ(State(), GAME_STATE::GAME_OVER);
    // Losing switches on particleFX and leaves the effects of the clear alone.
    EXPECT_TRUE(t.scene().FindObject("Fx")->ActiveSelf());
    EXPECT_FALSE(t.scene().FindObject("ClearFx")->ActiveSelf());
    // OnCutRope is static and outlives this test, while the delegate writes to the local cuts, so
    // it must be removed before the test returns.
    MainObjectPulled::OnCutRope.Unsubscribe(counter);

    // After the end it stays where it was last placed; the clear effects need a rotating script.
    Vec3 last = main->GetTransform().Position();
    crate->GetTransform().SetPosition({0, 300, 0});
    t.RunFrame();
    EXPECT_EQ(main->GetTransform().Position(), last);
    EventManager::TriggerEvent(TAPPED_START);
    EventManager::TriggerEvent(LEVEL_CLEAR);
    EXPECT_FALSE(t.scene().FindObject("ClearFx")->ActiveSelf());
    main->rotatingScript = Ref<VORLA_COMMON::RotatingScript>(Find<VORLA_COMMON::RotatingScript>(t));
    EventManager::TriggerEvent(LEVEL_CLEAR);
    EXPECT_TRUE(t.scene().FindObject("ClearFx")->ActiveSelf());
}

TEST(MainObject, CopiesHeadingOrFullOrientation) {
    TestEngine t(GameplayProject());
    StartLevel(t, GameplayLevel{});
    auto* main = Find<MainObjectPulled>(t);
    ObjectToPull* crate = Find<ObjectToPull>(t);
    crate->Body()->isKinematic = true;
    // The main object gets a pitch and roll of its own, unlike those of the attach point. With
    // rotate, the heading of 40 is taken over while 10 and 20 stay; the attach point's pitch of 30
    // must not come through.
    main->GetTransform().SetEulerAngles({10, 0, 20});
    crate->mainObjectAttach->GetTransform().SetRotation(Quat::Euler(30, 40, 0));
    main->rotate = true;
    t.RunFrame();
    Vec3 e = main->GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 10, 0.05f);
    EXPECT_NEAR(e.y, 40, 0.05f);
    EXPECT_NEAR(e.z, 20, 0.05f);
    main->rotateAll = true;  // wins over rotate
    t.RunFrame();
    EXPECT_LT(Angle(main->GetTransform().Rotation(), Quat::Euler(30, 40, 0)), 0.05f);
}

TEST(MainObject, FlyingObjectIsHeldUprightHighAndFreeLow) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.flying = true;
    StartLevel(t, level);
    ObjectToPull* crate = Find<ObjectToPull>(t);
    crate->Body()->isKinematic = true;
    // Tilted and turned on purpose: being held upright resets the heading as well, so the result
    // is the identity and not just a level crate.
    crate->GetTransform().SetPositionAndRotation({0, 20, 30}, Quat::Euler(0, 30, 20));
    t.RunFrame();
    EXPECT_EQ(crate->GetTransform().Rotation(), Quat::Identity());
    EXPECT_TRUE(crate->Body()->freezeRotationX && crate->Body()->freezeRotationY && crate->Body()->freezeRotationZ);
    // The switch lies somewhere between the heights 10 and 20. Below it all three axes are
    // released again, so the freeze isn't permanent.
    crate->GetTransform().SetPosition({0, 10, 30});
    t.RunFrame();
    EXPECT_FALSE(crate->Body()->freezeRotationX || crate->Body()->freezeRotationY || crate->Body()->freezeRotationZ);
}
