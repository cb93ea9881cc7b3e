// Particles against colliders: filter words, resting on the ground, no tunnelling, draping
// over box, sphere and capsule obstacles, Coulomb friction on a slope; and particles of two
// ropes against each other.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
// The slab is 1 m thick and centred at y = -0.5, so its top lies at y = 0 and heights in the tests
// read directly as clearance above the ground. `ropeCollider` is a whole component object; the
// comma is added only when there is one, which keeps the JSON valid.
std::string Ground(const std::string& ropeCollider = "") {
    return R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
               "components": [{"type": "BoxCollider"})" +
           (ropeCollider.empty() ? "" : ", " + ropeCollider) + "]}";
}

// The tunnelling test derives its substep length from the default of 4, so the two must change
// together.
std::string SolverJson(int substeps = 4) {
    return R"({"name": "Solver", "components": [{"type": "RopeSolver", "substeps": )" + std::to_string(substeps) +
           "}]}";
}

// A NaN height never compares as lower, so it is skipped here; finiteness has to be checked
// separately. With no active particles the result stays 1e9.
float LowestY(const Rope& rope) {
    float y = 1e9f;
    for (int k = 0; k < rope.ActiveParticleCount(); ++k) y = std::min(y, ParticlePosition(rope, k).y);
    return y;
}
}  // namespace

// The high half of a filter word is the mask of categories to touch, the low half the categories
// belonged to. Contact needs both sides to accept: in the last case the particles accept
// everything, but 131073 (0x00020001) masks only category 1, so the rope falls through. -65534 is
// 0xFFFF0002: category 1, touching everything.
TEST(RopeCollision, FilterWordsDecideWhatParticlesTouch) {
    struct Case {
        const char* name;
        int32_t particleFilter;
        const char* groundRopeCollider;  // "" = none: the default word 0xFFFF0001
        bool rests;
    };
    for (Case c : {Case{"filter 1 collides with nothing", kCollideWithNothing, "", false},
                   Case{"0xFFFF0001 collides with everything", kCollideWithAll, "", true},
                   Case{"ground of category 1, particles mask only 0", static_cast<int32_t>(0x00010001u),
                        R"({"type": "RopeCollider", "filter": -65534})", false},
                   Case{"ground of category 1, particles mask 1", static_cast<int32_t>(0x00020001u),
                        R"({"type": "RopeCollider", "filter": -65534})", true},
                   Case{"ground whose mask leaves category 0 out", kCollideWithAll,
                        R"({"type": "RopeCollider", "filter": 131073})", false}}) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [)" + SolverJson() + ", " + Ground(c.groundRopeCollider) + "]}");
        RopeSetup setup;
        setup.a = {-3, 1, 0};
        setup.b = {3, 1, 0};
        setup.particles = 31;
        setup.filter = c.particleFilter;
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        // Two seconds is enough to settle from 1 m up, and a rope that meets nothing falls well
        // past the -5 limit.
        t.RunFrames(100, kDt);
        if (c.rests) {
            // Lying on the ground, a radius above it, and still.
            EXPECT_NEAR(LowestY(rope), setup.thickness, 0.01f);
            EXPECT_NEAR(ParticlePosition(rope, 15).y, setup.thickness, 0.01f);
            // Velocities are stored per solver particle, so the rope's own entry 15, its middle,
            // is first mapped through SolverIndices.
            EXPECT_LT(rope.Solver()->Particles().velocities[static_cast<size_t>(rope.SolverIndices()[15])].Length(),
                      0.01f);
        } else {
            EXPECT_LT(LowestY(rope), -5.0f);
        }
    }
}

TEST(RopeCollision, ParticlesDoNotTunnelThroughAThinCollider) {
    // A plate one particle radius thick; a short rope thrown at it edge-on from above at up to
    // several radii per substep.
    const float radius = 0.1f, h = kDt / 4;
    // At 3 radii a particle moves 0.3 m in a 0.005 s substep (60 m/s), three times the plate's
    // thickness, so it could be above the plate before a substep and below it after.
    for (float radiiPerSubstep : {0.5f, 1.0f, 3.0f}) {
        SCOPED_TRACE(std::to_string(radiiPerSubstep) + " radii per substep");
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [)" + SolverJson() + R"(,
            {"name": "Plate", "position": [0, 0, 0], "scale": [4, 0.1, 4], "components": [{"type": "BoxCollider"}]}]})");
        RopeSetup setup;
        setup.a = {-0.5f, 2, 0};
        setup.b = {0.5f, 2, 0};
        setup.particles = 6;
        setup.thickness = radius;
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        // The particles get their solver indices when the rope is built, so the throw can only be
        // written afterwards.
        for (int i : rope.SolverIndices())
            rope.Solver()->Particles().velocities[static_cast<size_t>(i)] = {0, -radiiPerSubstep * radius / h, 0};
        t.RunFrames(50, kDt);
        // The plate's top is at 0.05, so a resting centre sits at 0.15; the limit of 0.14 allows a
        // tenth of a radius of sinking.
        EXPECT_GT(LowestY(rope), 0.05f + 0.9f * radius);
        EXPECT_TRUE(AllFinite(rope));
    }
}

TEST(RopeCollision, RopeDrapesOverBoxSphereAndCapsule) {
    struct Case {
        const char* name;
        const char* obstacle;
        float top;  // height of the obstacle's top
    };
    // Direction 2 lays the capsule along z, square to the rope, which runs along x.
    for (Case c : {Case{"box", R"({"type": "BoxCollider"})", 0.5f},
                   Case{"sphere", R"({"type": "SphereCollider", "radius": 0.5})", 0.5f},
                   Case{"capsule across the rope",
                        R"({"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 2})", 0.5f}}) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [)" + SolverJson() + R"(, {"name": "Obstacle", "components": [)" +
                              c.obstacle + "]}]}");
        RopeSetup setup;
        setup.a = {-3, 1.5f, 0};
        setup.b = {3, 1.5f, 0};
        // An odd count puts entry 15 at x = 0, right over the obstacle's top.
        setup.particles = 31;
        setup.thickness = 0.05f;
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        t.RunFrames(150, kDt);
        // The middle rests on top; the ends hang down either side.
        EXPECT_NEAR(ParticlePosition(rope, 15).y, c.top + setup.thickness, 0.03f);
        // Each half is 3 m long and there is no ground, so a balanced rope's ends hang well below
        // -1; a rope sliding off to one side would fail one of these checks.
        EXPECT_LT(ParticlePosition(rope, 0).y, -1.0f);
        EXPECT_LT(ParticlePosition(rope, 30).y, -1.0f);
        EXPECT_LE(Stretch(rope), 0.02f);
    }
}

TEST(RopeCollision, FrictionHoldsARopeOnASlopeOnlyAboveTanOfItsAngle) {
    // A 20° slope: tan 20° ≈ 0.36.
    for (float friction : {0.1f, 0.6f}) {
        SCOPED_TRACE("friction " + std::to_string(friction));
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [)" + SolverJson() +
                              R"(, {"name": "Slope", "rotation": [0, 0, 20], "scale": [20, 1, 4],
                                    "components": [{"type": "BoxCollider", "friction": )" +
                              std::to_string(friction) + "}]}]}");
        // Laid along the slope, just above its surface.
        const float a = 20.0f * 3.14159265f / 180.0f;
        // Unit vectors along and square to the surface, which is 0.5 from the slope's centre.
        // Starting at 0.6 puts the centres one default thickness (0.1) above it, so there is no
        // drop to bounce from.
        Vec3 along{std::cos(a), std::sin(a), 0}, up{-std::sin(a), std::cos(a), 0};
        RopeSetup setup;
        setup.a = along * -1.0f + up * 0.6f;
        setup.b = along * 1.0f + up * 0.6f;
        setup.particles = 11;
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        // Half a second to settle, so that `slid` leaves out the first adjustment into contact.
        t.RunFrames(25, kDt);
        Vec3 settled = ParticlePosition(rope, 5);
        t.RunFrames(100, kDt);
        float slid = Distance(ParticlePosition(rope, 5), settled);
        if (friction > std::tan(a)) {
            EXPECT_LT(slid, 0.02f);
        } else {
            // At friction 0.1 the pull left over is about g(sin 20° - 0.1 cos 20°) = 2.4 m/s²,
            // nearly 5 m in two seconds from rest, so 1 m leaves a wide margin.
            EXPECT_GT(slid, 1.0f);
        }
    }
}

TEST(RopeCollision, ParticlesOfTwoRopesCollideWhenSwitchedOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        TestEngine t;
        Scene& scene = t.Load(
            R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver", "particleCollisions": )" +
            std::string(on ? "true" : "false") + R"(}]},
            {"name": "A", "position": [0, 0, -3], "components": [{"type": "RopeCollider"}]},
            {"name": "B", "position": [0, 0, 3], "components": [{"type": "RopeCollider"}]}]})");
        auto* solver = scene.FindObject("Solver")->GetComponent<RopeSolver>();
        // A taut line along z, and a short rope dropped across it along x.
        RopeSetup line;
        line.a = {0, 0, -3};
        line.b = {0, 0, 3};
        // 30 gaps over 6 m are 0.2 m each, twice the thickness, so neighbouring particles just
        // touch and leave no hole to fall through.
        line.particles = 31;
        line.start = scene.FindObject("A")->GetComponent<RopeCollider>();
        line.end = scene.FindObject("B")->GetComponent<RopeCollider>();
        // A hundred times the dropped rope's particle mass, so the landing hardly moves the line.
        line.mass = 1.0f;
        BuildRope(scene, *solver, line);
        RopeSetup dropped;
        dropped.a = {-1, 1, 0};
        dropped.b = {1, 1, 0};
        dropped.particles = 11;
        // Both ropes share one solver and the default filter, leaving `particleCollisions` as the
        // only difference between the two runs.
        Rope& falling = BuildRope(scene, *solver, dropped);
        t.RunFrames(50, kDt);
        if (on) {
            EXPECT_GT(ParticlePosition(falling, 5).y, -0.5f);  // caught by the line
        } else {
            // One second of free fall covers about 4.9 m, from y = 1 to about -3.9.
            EXPECT_LT(ParticlePosition(falling, 5).y, -2.0f);  // passed through
        }
    }
}
