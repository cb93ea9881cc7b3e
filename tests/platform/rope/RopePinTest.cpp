// Pins: where they hold a particle (an offset in the collider's frame, rotation and scale
// included), compliance (stretch = force × compliance), breaking, the immovable-for-ropes
// switch, and batches acting from the next step.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/rope/RopeRigidbody.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
constexpr float kG = 9.81f;
const float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(RopePin, HoldsTheParticleAtTheOffsetInTheCollidersFrame) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
        {"name": "Anchor", "position": [1, 4, 2], "rotation": [0, 0, 90], "scale": [2, 2, 2],
         "components": [{"type": "RopeCollider"}]}]})");
    RopeSetup setup;
    setup.a = {0, 3, 0};
    setup.b = {4, 3, 0};
    setup.particles = 9;
    setup.start = scene.FindObject("Anchor")->GetComponent<RopeCollider>();
    setup.startOffset = {0, 0.5f, 0};  // rolled 90°: local +y is world −x; scaled ×2
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    t.RunFrames(10, kDt);
    Vec3 p = ParticlePosition(rope, 0);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
}

TEST(RopePin, CompliancePinStretchesByForceTimesCompliance) {
    // Two particles of 1 kg hang from a pin of compliance α on the first: 2·m·g·α below it.
    for (float alpha : {0.001f, 0.01f}) {
        SCOPED_TRACE("compliance " + std::to_string(alpha));
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
            {"name": "Anchor", "components": [{"type": "RopeCollider"}]}]})");
        RopeSetup setup;
        setup.a = {0, 0, 0};
        setup.b = {0, -1, 0};
        setup.particles = 2;
        setup.mass = 1.0f;
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        RopePinBatch batch;
        batch.AddConstraint(rope.SolverIndices()[0], scene.FindObject("Anchor")->GetComponent<RopeCollider>(), {},
                            Quat::Identity(), alpha, 999.0f, kInf);
        batch.SetActiveConstraintCount(1);
        rope.PinConstraints().AddBatch(batch);
        // Damping lets it settle; the stretch of a compliant constraint at rest doesn't depend on it.
        rope.Solver()->damping = 5.0f;
        t.RunFrames(250, kDt);
        EXPECT_NEAR(-ParticlePosition(rope, 0).y, 2.0f * kG * alpha, 0.02f * 2.0f * kG * alpha);
        EXPECT_NEAR(rope.PinConstraints().Batches()[0].Constraints()[0].force, 2.0f * kG, 0.02f * 2.0f * kG);
    }
}

TEST(RopePin, BreaksWhenItsForcePassesTheThreshold) {
    for (float threshold : {50.0f, 200.0f}) {  // the 10 kg box pulls with 98 N
        SCOPED_TRACE("threshold " + std::to_string(threshold));
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
            {"name": "Anchor", "components": [{"type": "RopeCollider"}]}, )" +
                              BoxJson("Box", {0, -5.5f, 0}, 10.0f) + "]}");
        RopeSetup setup;
        setup.b = {0, -5, 0};
        setup.particles = 11;
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        RopePinBatch batch;
        batch.AddConstraint(rope.SolverIndices()[0], scene.FindObject("Anchor")->GetComponent<RopeCollider>(), {},
                            Quat::Identity(), 0.0f, 999.0f, threshold);
        batch.AddConstraint(rope.SolverIndices()[10], scene.FindObject("Box")->GetComponent<RopeCollider>(),
                            {0, 0.5f, 0}, Quat::Identity(), 0.0f, 999.0f, kInf);
        batch.SetActiveConstraintCount(2);
        rope.PinConstraints().AddBatch(batch);
        t.RunFrames(50, kDt);
        auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
        if (threshold < 10.0f * kG) {
            EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 1);
            EXPECT_LT(box->Position().y, -8.0f);
        } else {
            EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 2);
            EXPECT_NEAR(box->Position().y, -5.5f, 0.02f);
        }
    }
}

TEST(RopePin, ImmovableForRopesSwitchAndKinematicBodiesAreNotPulled) {
    struct Case {
        const char* name;
        const char* body;
        bool immovable;
        bool held;  // the rope holds the falling box up
    };
    for (Case c : {Case{"coupled", "", false, true}, Case{"switch set", "", true, false},
                   Case{"kinematic", R"(, "isKinematic": true)", false, false}}) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        // The box starts 1 m below where the rope can reach: a coupled box is held there.
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
            {"name": "Anchor", "components": [{"type": "RopeCollider"}]}, )" +
                              BoxJson("Box", {0, -5.5f, 0}, 10.0f, 1.0f, c.body) + "]}");
        scene.FindObject("Box")->GetComponent<RopeRigidbody>()->kinematicForParticles = c.immovable;
        RopeSetup setup;
        setup.b = {0, -5, 0};
        setup.particles = 11;
        setup.start = scene.FindObject("Anchor")->GetComponent<RopeCollider>();
        setup.end = scene.FindObject("Box")->GetComponent<RopeCollider>();
        setup.endOffset = {0, 0.5f, 0};
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        t.RunFrames(50, kDt);
        auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
        if (c.held) {
            EXPECT_NEAR(box->Position().y, -5.5f, 0.02f);
        } else if (box->isKinematic) {
            EXPECT_EQ(box->Position().y, -5.5f);  // never moved by the rope
            EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 2);
        } else {
            EXPECT_LT(box->Position().y, -9.0f);  // fell as if no rope held it
        }
        if (c.immovable) {
            // Clearing the switch couples the body from the next step: the rope catches it.
            scene.FindObject("Box")->GetComponent<RopeRigidbody>()->kinematicForParticles = false;
            float y = box->Position().y;
            t.RunFrames(100, kDt);
            EXPECT_GT(box->Position().y, y - 1.0f);
            EXPECT_TRUE(AllFinite(rope));
        }
    }
}

TEST(RopePin, BatchesActFromTheNextStepAndRemovingThemLetsGo) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
        {"name": "Anchor", "position": [0, 0.2, 0], "components": [{"type": "RopeCollider"}]}]})");
    RopeSetup setup;
    setup.a = {0, 0, 0};
    setup.b = {2, 0, 0};
    setup.particles = 5;
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    Pin(rope, scene.FindObject("Anchor")->GetComponent<RopeCollider>(), nullptr, {}, {});
    EXPECT_EQ(ParticlePosition(rope, 0), (Vec3{0, 0, 0}));  // not moved before a step
    t.RunFrame(kDt);
    EXPECT_NEAR(ParticlePosition(rope, 0).y, 0.2f, 1e-5f);
    rope.PinConstraints().RemoveAllBatches();
    rope.PinConstraints().DeactivateAllConstraints();
    EXPECT_EQ(rope.PinConstraints().ActiveConstraintCount(), 0);
    t.RunFrames(25, kDt);
    EXPECT_LT(ParticlePosition(rope, 0).y, 0.0f);
}

TEST(RopePin, PinnedEndsInsideTheGroundStayPutAndDontShakeTheBody) {
    // As the game pins a rope to the bottom of an object resting on the ground: the pin point is
    // in the ground's surface, the rope lies on the ground.
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
        {"name": "Holder", "position": [0, 0, 0], "components": [{"type": "RopeCollider"}]}, )" +
                          BoxJson("Box", {6, 0.5f, 0}, 10.0f) + "]}");
    RopeSetup setup;
    setup.a = {0, 0, 0};
    setup.b = {6, 0, 0};
    setup.particles = 31;
    setup.start = scene.FindObject("Holder")->GetComponent<RopeCollider>();
    setup.end = scene.FindObject("Box")->GetComponent<RopeCollider>();
    setup.endOffset = {0, -0.5f, 0};
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
    t.RunFrames(100, kDt);
    EXPECT_NEAR(ParticlePosition(rope, 0).y, 0.0f, 1e-4f);
    EXPECT_NEAR(ParticlePosition(rope, 30).y, 0.0f, 1e-3f);
    // Lifting the rope out of the ground onto it takes up a few centimetres; then all is still.
    EXPECT_NEAR(box->Position().x, 6.0f, 0.05f);
    EXPECT_LT(box->Velocity().Length(), 0.01f);
    // In between, the rope lies on the ground.
    EXPECT_NEAR(ParticlePosition(rope, 15).y, setup.thickness, 0.01f);
}
