/*
 * Checks the throw a puller makes in its first frame and what follows from it: its heading, the
 * pins at both rope ends, the reeling speed and the effect of several ropes on one crate. Place
 * creates a puller through LevelData and runs that frame, so StartLevel has to come before it.
 * From the puller the tests reach its RopeGenerator, which owns the throw's results, and its
 * RopeHolder, which reels the rope in.
 */
#include <gtest/gtest.h>

#include "gameplay/LevelData.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerMain.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
RopePullerMain* Place(TestEngine& t, Vec3 at) {
    // Comparing the count before and after gives null when no puller was added, instead of passing
    // off an older one as new.
    size_t before = t.scene().FindComponents<RopePullerMain>().size();
    LevelData::Instance.Get()->CreatePuller(at);
    t.RunFrame();  // the puller's first frame: it throws
    auto all = t.scene().FindComponents<RopePullerMain>();
    return all.size() > before ? all.back() : nullptr;
}
}  // namespace

TEST(RopeThrow, PullerFacesTheObjectAboutTheVerticalAndPinsItsRopeAtBothEnds) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.crateBody = R"J("mass": 5)J";
    StartLevel(t, level);
    RopePullerMain* puller = Place(t, {6, 0, 0});
    ASSERT_NE(puller, nullptr);
    EXPECT_EQ(puller->pullerState, IS_RETRACTING);
    // The crate stands higher than the puller's root: it still only turns about the vertical.
    Vec3 forward = puller->GetTransform().Forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    // From x 6 to the crate at x 0, z 30 the heading is (-6, 0, 30), with height left out. Both
    // vectors have length 1, so a dot product near 1 means they point the same way.
    Vec3 toCrate = Vec3{0 - 6, 0, 30 - 0}.Normalized();
    EXPECT_NEAR(Dot(forward, toCrate), 1.0f, 1e-4f);

    auto* generator = puller->GetComponent<RopeGenerator>();
    Rope* rope = generator->rope.Get();
    ASSERT_NE(rope, nullptr);
    const auto& batches = rope->PinConstraints().Batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].ActiveConstraintCount(), 2);
    const RopePin& start = batches[0].Constraints()[0];
    const RopePin& end = batches[0].Constraints()[1];
    EXPECT_EQ(start.particle, rope->SolverIndices().front());
    // The last active particle is found through the active count, since the index list could run
    // on past it.
    EXPECT_EQ(end.particle, rope->SolverIndices()[static_cast<size_t>(rope->ActiveParticleCount() - 1)]);
    EXPECT_EQ(start.collider.Get(), puller->ropeHolder->GetComponent<RopeCollider>());
    EXPECT_EQ(end.collider.Get(), Find<ObjectToPull>(t)->GetComponent<RopeCollider>());
    EXPECT_EQ(start.offset, (Vec3{0, 0.5f, 0}));
    EXPECT_EQ(end.offset, (Vec3{0, -0.5f, 0}));
    // Compliance is the inverse of stiffness: 0 holds the holder's end firmly, while 999 leaves
    // the crate's end practically free to turn.
    EXPECT_EQ(start.linearCompliance, 0.0f);
    EXPECT_EQ(end.rotationalCompliance, 999.0f);
    // Every particle collides with everything, although the control points carried filter 1.
    RopeSolver* solver = generator->solver.Get();
    for (int index : rope->SolverIndices()) {
        EXPECT_EQ(solver->Particles().filters[static_cast<size_t>(index)], 0xFFFF0001u);
    }
    EXPECT_EQ(rope->Object().Parent(), &solver->Object());
    EXPECT_EQ(rope->Object().name, "rope");
    // The object was handed to physics.
    EXPECT_FALSE(Find<ObjectToPull>(t)->Body()->isKinematic);
}

TEST(RopeThrow, RetractMultipleAndReelingSpeedFollowTheRopesLength) {
    // The multiple is distance / 100, capped at 1: 20 units give 0.2 and a speed of 2, while 100
    // and 250 both give 1 and a speed of 10.
    struct Case {
        float distance, multiple;
    } cases[] = {{20, 0.2f}, {40, 0.4f}, {100, 1.0f}, {250, 1.0f}};
    // The holder sits 1.6 above and 0.7 ahead of the puller's root. For a distance of 20 the root
    // goes to z 9.3 and y -0.1, which puts the holder at z 10 and y 1.5, level with the crate's
    // centre at z 30.
    for (const Case& c : cases) {
        TestEngine t(GameplayProject());
        GameplayLevel level;
        level.pullerExtra = R"J("autoRetract": false)J";
        level.holderExtra = R"J("retractRope": false)J";
        StartLevel(t, level);
        // Place the puller so that its holder is `distance` from the crate's centre.
        RopePullerMain* puller = Place(t, {0, 1.5f - 1.6f, 30 - c.distance - 0.7f});
        ASSERT_NE(puller, nullptr);
        auto* generator = puller->GetComponent<RopeGenerator>();
        EXPECT_NEAR(generator->retractMultiple, c.multiple, 1e-4f) << c.distance;
        EXPECT_NEAR(puller->ropeHolder->currentRetractSpeed, 10.0f * c.multiple, 1e-3f) << c.distance;
    }
}

TEST(RopeThrow, HolderReelsUntilTheRetractedLength) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    // Only the puller's own switch is off; the holder still reels, so the change in rest length is
    // its work alone.
    level.pullerExtra = R"J("autoRetract": false)J";
    StartLevel(t, level);
    RopePullerMain* puller = Place(t, {0, 0, 0});
    RopeHolder* holder = puller->ropeHolder.Get();
    Rope* rope = puller->GetComponent<RopeGenerator>()->rope.Get();
    float before = rope->RestLength();
    t.RunFrames(30);  // half a second at 10 × multiple units per second
    float speed = holder->currentRetractSpeed;
    // A rope of about 29 units reels at roughly 2.9 units per second, so half a second takes in
    // about 1.5.
    EXPECT_NEAR(before - rope->RestLength(), speed * 30.0f / 60.0f, 0.05f * speed);
    t.RunFrames(1200);
    EXPECT_LE(rope->RestLength(), holder->retractedLength);
    // Reeling stops in the first frame that reaches the limit, so the rope may end short of it by
    // one frame's step, with 0.6 allowed on top.
    EXPECT_GT(rope->RestLength(), holder->retractedLength - speed / 60.0f - 0.6f);
    float stopped = rope->RestLength();
    holder->RetractFaster();  // a faster speed doesn't restart a finished rope
    t.RunFrames(30);
    EXPECT_EQ(rope->RestLength(), stopped);

    holder->SetRetractSpeed(2.0f);
    holder->SetRetractSpeed(0.5f);
    EXPECT_FLOAT_EQ(holder->currentRetractSpeed, holder->ropeRetractSpeedPower);
    holder->StopRetract();
    EXPECT_FLOAT_EQ(holder->currentRetractSpeed, holder->ropeRetractSpeedFinal);
}

TEST(RopeThrow, EachOtherPullersRopeSpeedsUpTheBackingAway) {
    TestEngine t(GameplayProject());
    GameplayLevel level;
    level.pullers = 3;
    StartLevel(t, level);
    RopePullerMain* a = Place(t, {-8, 0, 0});
    RopePullerMain* b = Place(t, {0, 0, 0});
    RopePullerMain* c = Place(t, {8, 0, 0});
    // A puller backs away at 1 and gains 1 for each rope thrown after its own: the first has seen
    // two more throws, the last none. The order of the Place calls therefore matters.
    EXPECT_FLOAT_EQ(a->moveBackSpeed, 3.0f);
    EXPECT_FLOAT_EQ(b->moveBackSpeed, 2.0f);
    EXPECT_FLOAT_EQ(c->moveBackSpeed, 1.0f);
    EXPECT_EQ(Find<ObjectToPull>(t)->numOfRopesAttached, 3);
}
