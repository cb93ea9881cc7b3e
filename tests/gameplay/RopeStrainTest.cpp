/*
 * Checks how a rope's strain, about its length over its rest length, drives its colour, tube
 * thickness and delayed snapping, and what a cut does to the rope, its puller and the level's rope
 * count. A StrainRig starts a level and gives it one puller with a thrown rope that isn't reeled
 * in; pinning the crate far away then stretches that rope. Strain takes effect only once the first
 * second has passed, so tests that need it run 70 frames first. A cut is reached either by waiting
 * out the delay or through GAME_OVER.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/EventManager.h"
#include "gameplay/InGameUI.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerMain.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"
#include "platform/rope/RopeRigidbody.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
struct StrainRig {
    TestEngine t{GameplayProject()};
    RopePullerMain* puller = nullptr;
    RopeGenerator* generator = nullptr;
    Rope* rope = nullptr;

    explicit StrainRig(GameplayLevel level = {}) {
        // With both switches off nothing shortens the rope, so its strain changes only when a test
        // moves the crate or the rope itself.
        level.pullerExtra = R"J("autoRetract": false)J";
        level.holderExtra = R"J("retractRope": false)J";
        // Leaves room for a second puller, which the test of the cancelled wait adds; a level
        // asking for more keeps its own number.
        if (level.pullers < 2) level.pullers = 2;
        StartLevel(t, level);
        LevelData::Instance.Get()->CreatePuller({0, 0, 0});
        // The puller throws in its first frame, so the generator has a rope to hand out only after
        // this.
        t.RunFrame();
        puller = t.scene().FindComponents<RopePullerMain>().back();
        generator = puller->GetComponent<RopeGenerator>();
        rope = generator->rope.Get();
    }
    // Holds the crate still where it is, out of the ropes' reach, far from where it was.
    void PinCrateAt(Vec3 p) {
        ObjectToPull* crate = Find<ObjectToPull>(t);
        // The crate is made kinematic for physics and for the rope's particles alike, so the
        // stretched rope can't drag it back. A later call with another point simply moves it
        // again.
        crate->Body()->isKinematic = true;
        crate->GetComponent<RopeRigidbody>()->kinematicForParticles = true;
        crate->Body()->SetPose(p, Quat::Identity());
    }
};
}  // namespace

TEST(RopeStrain, NothingHappensInTheFirstSecond) {
    StrainRig r;
    r.PinCrateAt({0, 1.5f, 300});  // a rope of ~30 stretched to ~300
    r.t.RunFrames(30);
    // About 300 / 30 = 10: a large strain, yet below the limit of 50 that holds until the first
    // second is over.
    EXPECT_GT(r.generator->StrainRatio(), 5.0f);
    EXPECT_FALSE(r.generator->updateThickness);
    EXPECT_FLOAT_EQ(r.generator->ropeStrainMaxValueBeforeTearing, 50.0f);
    EXPECT_FALSE(r.generator->startedCutRoutine);
    EXPECT_EQ(r.rope->RendererMaterial().color, ColorRGBA::Green());
    EXPECT_FLOAT_EQ(r.rope->GetComponent<RopeTubeRenderer>()->thicknessScale, 1.5f);
    r.t.RunFrames(40);  // armed now: over the level's threshold, the wait starts
    EXPECT_TRUE(r.generator->updateThickness);
    EXPECT_TRUE(r.generator->startedCutRoutine);
}

TEST(RopeStrain, ColourAndThicknessFollowTheStrain) {
    GameplayLevel level;
    // The threshold for this level, the same 1.5 as m in the formula below.
    level.tearSingle = 1.5f;
    StrainRig r(level);
    r.t.RunFrames(70);
    ASSERT_TRUE(r.generator->updateThickness);
    float s = r.generator->StrainRatio();
    EXPECT_NEAR(s, 1.0f, 0.02f);  // at rest
    float m = 1.5f;
    // The share of the threshold still unused: at rest (1.5 - 1) / 1.5 = 1/3, which gives red 2/3
    // and green 1/3. At or above the threshold it is held at 0, which is pure red.
    float t = std::max(0.0f, (m - s) / m);
    ColorRGBA c = r.rope->RendererMaterial().color;
    EXPECT_NEAR(c.r, 1.0f - t, 1e-4f);
    EXPECT_NEAR(c.g, t, 1e-4f);
    EXPECT_NEAR(c.b, 0.0f, 1e-6f);
    EXPECT_NEAR(c.a, 1.0f, 1e-6f);
    EXPECT_NEAR(c.r, 2.0f / 3.0f, 0.02f);  // (2/3, 1/3, 0, 1) at rest with M = 1.5
    // At rest 1.5 * 1/3 is right at the 0.5 floor, below which the tube never gets.
    EXPECT_NEAR(r.rope->GetComponent<RopeTubeRenderer>()->thicknessScale, std::max(1.5f * t, 0.5f), 1e-4f);

    r.PinCrateAt({0, 1.5f, 200});  // far beyond the threshold: tension colour, thinnest tube
    r.t.RunFrame();
    EXPECT_EQ(r.rope->RendererMaterial().color, ColorRGBA::Red());
    EXPECT_FLOAT_EQ(r.rope->GetComponent<RopeTubeRenderer>()->thicknessScale, 0.5f);
}

TEST(RopeStrain, OverstretchedRopeSnapsAfterTheWaitOnceAndItsPullerFalls) {
    StrainRig r;
    r.t.RunFrames(70);
    LevelData* level = LevelData::Instance.Get();
    // Read before the cut, as the cut takes this rope out of the count.
    int ropesBefore = level->numberOnActiveRopes;
    r.PinCrateAt({0, 1.5f, 200});
    r.t.RunFrame();
    ASSERT_TRUE(r.generator->startedCutRoutine);
    float restBefore = r.rope->RestLength();
    r.PinCrateAt({0, 1.5f, 30});  // back within limits: the wait still ends in a cut
    // The wait lasts about a second: 58 frames are 0.97 s and leave the rope whole, three more
    // make 1.02 s and it is cut.
    r.t.RunFrames(58);
    EXPECT_FALSE(r.generator->hasBeenCut);
    r.t.RunFrames(3);
    EXPECT_TRUE(r.generator->hasBeenCut);
    EXPECT_EQ(r.rope->PieceCount(), 2);
    EXPECT_EQ(r.rope->PinConstraints().ActiveConstraintCount(), 0);
    // The cut divides the rope without shortening it: the rest length over both pieces stays
    // within 5% of the whole.
    EXPECT_NEAR(r.rope->RestLength(), restBefore, restBefore * 0.05f);
    EXPECT_EQ(r.puller->pullerState, FALL);
    EXPECT_FLOAT_EQ(r.puller->GetTransform().Position().y, 0.3f);
    EXPECT_EQ(r.puller->Object().Layer(), 7);
    EXPECT_TRUE(r.puller->ropeHolder->isCut);  // reeling stops with the cut
    EXPECT_EQ(level->numberOnActiveRopes, ropesBefore - 1);

    // A second request (the cut button) changes nothing more.
    InGameUI::Instance.Get()->OnClickCutRopes();
    // One rope may lower the count only once, however often a cut is asked for.
    EXPECT_EQ(level->numberOnActiveRopes, ropesBefore - 1);
    EXPECT_EQ(r.rope->PieceCount(), 2);
    r.t.RunFrames(10);
    for (int i : r.rope->SolverIndices()) {
        EXPECT_TRUE(IsFinite(r.rope->Solver()->Particles().positions[static_cast<size_t>(i)]));
    }
}

TEST(RopeStrain, AnAddedRopeCancelsThePendingWait) {
    StrainRig r;
    r.t.RunFrames(70);
    r.PinCrateAt({0, 1.5f, 200});
    r.t.RunFrames(48);  // 0.8 s into the wait
    ASSERT_TRUE(r.generator->startedCutRoutine);
    LevelData::Instance.Get()->CreatePuller({10, 0, 0});  // another puller throws next frame
    r.t.RunFrame();
    EXPECT_FALSE(r.generator->hasBeenCut);
    r.t.RunFrames(30);  // past the first wait's end: cancelled
    EXPECT_FALSE(r.generator->hasBeenCut);
    EXPECT_TRUE(r.generator->startedCutRoutine);  // still over: a new wait started
    // The new wait began around the frame the second puller threw. It had run about 30 frames at
    // the checks above, and 40 more take it past its second.
    r.t.RunFrames(40);
    EXPECT_TRUE(r.generator->hasBeenCut);
}

TEST(RopeStrain, ExactlyAtTheThresholdStartsNoWait) {
    StrainRig r;
    r.t.RunFrames(70);
    // No frame runs between reading the strain and CheckStrain, so the two values are exactly
    // equal and the comparison has to be strict.
    r.generator->ropeStrainMaxValueBeforeTearing = r.generator->StrainRatio();
    r.generator->CheckStrain();
    EXPECT_FALSE(r.generator->startedCutRoutine);
    // The largest float below the strain: the smallest possible excess is enough to start the
    // wait.
    r.generator->ropeStrainMaxValueBeforeTearing = std::nextafter(r.generator->StrainRatio(), 0.0f);
    r.generator->CheckStrain();
    EXPECT_TRUE(r.generator->startedCutRoutine);
}

// On GAME_OVER the generator runs first (it comes first on the template): a hauling puller falls
// to the ground before its own handler puts it in STOP.
TEST(RopeStrain, GameOverCutsEveryRopeAndTheHaulingPullerLiesDown) {
    GameplayLevel level;
    StrainRig r(level);
    // Far short of the first second, so this cut doesn't depend on strain being watched yet.
    r.t.RunFrames(5);
    VORLA_COMMON::EventManager::TriggerEvent(GAME_OVER);
    EXPECT_TRUE(r.generator->hasBeenCut);
    EXPECT_EQ(r.puller->pullerState, STOP);
    // The state is already STOP, but the height and layer are those the fall set, which shows that
    // the fall came first.
    EXPECT_FLOAT_EQ(r.puller->GetTransform().Position().y, 0.3f);
    EXPECT_EQ(r.puller->Object().Layer(), 7);
}

TEST(RopeStrain, RopeWithoutRestLengthIsOverAnyThresholdWhileItsEndsAreApart) {
    struct Case {
        const char* name;
        bool apart;
    };
    for (Case c : {Case{"both ends at one point", false}, Case{"reeled in to nothing, ends apart", true}}) {
        SCOPED_TRACE(c.name);
        StrainRig r;
        r.t.RunFrames(70);
        Rope* rope = r.rope;
        if (!c.apart) {
            // A rope of two particles at one point, left unpinned: no rest length, no length.
            Vec3 p = r.puller->ropeHolder->GetTransform().Position();
            RopeCollider* end = Find<ObjectToPull>(r.t)->GetComponent<RopeCollider>();
            rope = r.generator->GenerateRope(p, p, *r.puller->ropeHolder->GetComponent<RopeCollider>(), *end);
            ASSERT_NE(rope, nullptr);
            // Pins would pull the two particles towards their colliders and give the rope a
            // length.
            rope->PinConstraints().RemoveAllBatches();
            EXPECT_GE(rope->ActiveParticleCount(), 2);
        } else {
            // The pins stay in place here, so the ends remain apart while the rest length drops to
            // zero.
            rope->GetComponent<RopeCursor>()->ChangeLength(0.0f);
        }
        EXPECT_EQ(rope->RestLength(), 0.0f);
        r.t.RunFrames(3);
        if (c.apart) {
            EXPECT_GT(r.generator->StrainRatio(), 1e6f);
            EXPECT_TRUE(r.generator->startedCutRoutine);
        } else {
            // Zero length over zero rest length counts as a rope at rest, not as an endless
            // strain.
            EXPECT_FLOAT_EQ(r.generator->StrainRatio(), 1.0f);
            EXPECT_FALSE(r.generator->startedCutRoutine);
        }
        ColorRGBA color = rope->RendererMaterial().color;
        EXPECT_TRUE(std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b));
    }
}
