// The solver against analytic answers: free fall, velocity damping, sleeping particles, and a
// hanging rope's tension (each link carries the weight of what hangs below it).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
constexpr float kG = 9.81f;

// A 2 m rope of 5 particles at height 10, unpinned and colliding with nothing, so its motion comes
// from the solver's settings alone. `settings` is spliced into the solver's JSON right after the
// type, so it must be empty or start with a comma.
struct Loose {
    TestEngine t;
    RopeSolver* solver = nullptr;
    Rope* rope = nullptr;
    explicit Loose(const std::string& settings) {
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver")" + settings +
                              "}]}]}");
        solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
        RopeSetup setup;
        setup.a = {0, 10, 0};
        setup.b = {2, 10, 0};
        setup.particles = 5;
        setup.filter = kCollideWithNothing;
        rope = &BuildRope(scene, *solver, setup);
    }
    // `entry` counts along the rope; SolverIndices turns it into the particle's slot in the
    // solver's arrays. The reference is to the solver's own value, so a test can write through it.
    Vec3& Velocity(int entry) {
        return solver->Particles().velocities[static_cast<size_t>(rope->SolverIndices()[static_cast<size_t>(entry)])];
    }
};
}  // namespace

// Velocity is updated before position, so the drop depends on the substep: after one second it is
// 5.003 m with 1 substep (h = 0.02, K = 50) and 4.915 m with 10 (h = 0.002, K = 500), against
// 4.905 m in continuous time.
TEST(RopeSolver, FallsFreelyOneSymplecticStepPerSubstep) {
    for (int substeps : {1, 4, 10}) {
        SCOPED_TRACE(std::to_string(substeps) + " substeps");
        Loose l(R"(, "substeps": )" + std::to_string(substeps));
        const int steps = 50;
        l.t.RunFrames(steps, kDt);
        // v_k = −g·h·k and y_K = y0 − g·h²·K(K+1)/2 over K = steps·substeps substeps.
        const float h = kDt / static_cast<float>(substeps);
        const float K = static_cast<float>(steps * substeps);
        for (int e : {0, 2, 4}) {
            EXPECT_NEAR(ParticlePosition(*l.rope, e).y, 10.0f - kG * h * h * K * (K + 1) / 2.0f, 2e-3f);
            EXPECT_NEAR(l.Velocity(e).y, -kG * h * K, 1e-3f);
        }
        EXPECT_NEAR(Stretch(*l.rope), 0.0f, 1e-5f);
    }
}

TEST(RopeSolver, DampingDecaysVelocityPerSubstep) {
    for (float damping : {0.0f, 0.5f, 4.0f}) {
        SCOPED_TRACE("damping " + std::to_string(damping));
        Loose l(R"(, "substeps": 4, "gravity": [0, 0, 0], "damping": )" + std::to_string(damping));
        l.t.RunFrame(kDt);  // OnStart and a first step
        // One velocity for the whole rope, so no link stretches and the distance constraints have
        // nothing to correct.
        for (int e = 0; e < 5; ++e) l.Velocity(e) = {0, 0, 3};
        l.t.RunFrames(50, kDt);
        const float h = kDt / 4;
        // 50 frames of 4 substeps give the power 200. With damping 0.5 and h = 0.005 the factor is
        // about 0.607, which leaves 1.82 of the 3 m/s.
        EXPECT_NEAR(l.Velocity(2).z, 3.0f * std::pow(1.0f / (1.0f + damping * h), 200.0f), 1e-3f);
    }
}

TEST(RopeSolver, ParticlesBelowTheSleepThresholdStop) {
    // ½·v² against 0.001 m²/s²: 0.04 m/s sleeps (0.0008), 0.05 m/s doesn't (0.00125).
    for (float speed : {0.04f, 0.05f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        Loose l(R"(, "gravity": [0, 0, 0], "sleepThreshold": 0.001)");
        l.t.RunFrame(kDt);
        for (int e = 0; e < 5; ++e) l.Velocity(e) = {speed, 0, 0};
        l.t.RunFrame(kDt);
        EXPECT_NEAR(l.Velocity(2).x, speed < 0.045f ? 0.0f : speed, 1e-4f);
    }
}

TEST(RopeSolver, HangingRopeTensionIsTheWeightBelowEachLink) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver", "damping": 2}]},
        {"name": "Anchor", "components": [{"type": "RopeCollider"}]}]})");
    RopeSetup setup;
    setup.b = {0, -5, 0};
    setup.particles = 11;
    setup.mass = 0.1f;
    setup.start = scene.FindObject("Anchor")->GetComponent<RopeCollider>();
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    t.RunFrames(150, kDt);
    // Link k carries the particles k + 1 … 10.
    for (size_t k = 0; k < rope.Elements().size(); ++k) {
        // The top link (k = 0) carries 10 particles, 9.81 N, and the bottom one (k = 9) a single
        // particle, 0.981 N.
        EXPECT_NEAR(rope.Elements()[k].tension, static_cast<float>(10 - k) * 0.1f * kG, 0.01f) << "link " << k;
    }
    EXPECT_NEAR(rope.CurrentLength(), 5.0f, 1e-3f);
    EXPECT_NEAR(ParticlePosition(rope, 10).y, -5.0f, 1e-3f);
}
