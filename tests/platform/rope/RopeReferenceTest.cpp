// The reference scenario: a 20 m rope of N particles of 10 g, one end pinned to a fixed point, a
// box pinned at the other end (10 kg: 1000:1; 100 kg: 10,000:1), 0.02 s physics steps, real
// Bullet bodies. Hang, swing, haul and reel, with the accuracy the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {

constexpr float kLength = 20.0f;
constexpr float kG = 9.81f;

// Solver settings the figures in bench/README.md are measured at.
std::string SolverJson() {
    return R"({"name": "Solver", "components": [{"type": "RopeSolver", "substeps": 4, "distanceIterations": 2}]})";
}

struct Pendulum {
    TestEngine t;
    Scene* scene = nullptr;
    RopeSolver* solver = nullptr;
    Rope* rope = nullptr;
    Rigidbody* box = nullptr;
    float boxMass = 0.0f;

    // Fixed pin at the origin; the box hangs below it (or, swinging, starts level with it).
    Pendulum(int particles, float mass, bool horizontal) : boxMass(mass) {
        Vec3 b = horizontal ? Vec3{kLength, 0, 0} : Vec3{0, -kLength, 0};
        scene = &t.Load(R"({"objects": [)" + SolverJson() +
                        R"(, {"name": "Anchor", "components": [{"type": "RopeCollider"}]}, )" +
                        BoxJson("Box", b - Vec3{0, 0.5f, 0}, mass) + "]}");
        solver = scene->FindObject("Solver")->GetComponent<RopeSolver>();
        box = scene->FindObject("Box")->GetComponent<Rigidbody>();
        RopeSetup setup;
        setup.b = b;
        setup.particles = particles;
        setup.start = scene->FindObject("Anchor")->GetComponent<RopeCollider>();
        setup.end = scene->FindObject("Box")->GetComponent<RopeCollider>();
        setup.endOffset = {0, 0.5f, 0};  // the middle of the box's top face
        rope = &BuildRope(*scene, *solver, setup);
    }
    double Energy() const { return ParticleEnergy(*rope) + BoxEnergy(*box, 1.0f); }
};

}  // namespace

TEST(RopeReference, HangingBoxBarelyStretchesTheRope) {
    Pendulum p(100, 10.0f, false);
    ASSERT_EQ(p.rope->ActiveParticleCount(), 100);
    float maxStretch = 0.0f;
    for (int i = 0; i < 250; ++i) {
        p.t.RunFrame(kDt);
        maxStretch = std::max(maxStretch, Stretch(*p.rope));
    }
    EXPECT_LE(maxStretch, 0.01f);
    EXPECT_LE(Stretch(*p.rope), 0.003f);
    // Hanging still, each link carries what hangs below it: the box and the particles under it.
    const float ropeMass = 100 * 0.01f;
    EXPECT_NEAR(p.rope->Elements().back().tension, 10.0f * kG, 0.02f * 10.0f * kG);
    EXPECT_NEAR(p.rope->Elements().front().tension, (10.0f + ropeMass) * kG, 0.02f * 11.0f * kG);
    EXPECT_NEAR(p.box->Position().y, -kLength - 0.5f, 0.01f);
}

TEST(RopeReference, SwingFromHorizontalKeepsItsLengthAndGainsNoEnergy) {
    Pendulum p(100, 10.0f, true);
    const float releaseHeight = p.box->Position().y;
    const double e0 = p.Energy();
    float maxStretch = 0.0f, highest = -1e9f, lowest = 1e9f;
    double maxEnergy = e0;
    for (int i = 0; i < 500; ++i) {
        p.t.RunFrame(kDt);
        maxStretch = std::max(maxStretch, Stretch(*p.rope));
        if (i > 10) highest = std::max(highest, p.box->Position().y);
        lowest = std::min(lowest, p.box->Position().y);
        maxEnergy = std::max(maxEnergy, p.Energy());
    }
    EXPECT_LE(maxStretch, 0.02f);
    EXPECT_LT(highest, releaseHeight);
    EXPECT_LE(maxEnergy, e0 + 1e-3 * 10.0 * kG * kLength);
    // It really swung down through the bottom, not just sagged.
    EXPECT_LT(lowest, -kLength + 1.0f);
}

// N = 50, 100 and 400 at 1,000:1 and 10,000:1, swinging for 10 s, also with frames of 1/20 s
// (the clock then runs two or three fixed steps a frame): nothing turns NaN or explodes, and
// neither the box nor the whole system gains energy.
TEST(RopeReference, StableAcrossParticleCountsMassRatiosAndFrameSpikes) {
    struct Case {
        int particles;
        float boxMass;
        float frame;
    };
    for (Case c : {Case{50, 10.0f, kDt}, Case{100, 10.0f, kDt}, Case{400, 10.0f, kDt}, Case{50, 100.0f, kDt},
                   Case{100, 100.0f, kDt}, Case{400, 100.0f, kDt}, Case{100, 10.0f, 0.05f}, Case{400, 100.0f, 0.05f}}) {
        SCOPED_TRACE(std::to_string(c.particles) + " particles, " + std::to_string(c.boxMass) + " kg, frame " +
                     std::to_string(c.frame));
        Pendulum p(c.particles, c.boxMass, true);
        const float releaseHeight = p.box->Position().y;
        const double e0 = p.Energy();
        double maxEnergy = e0;
        float highest = -1e9f, farthest = 0.0f;
        for (float time = 0.0f; time < 10.0f; time += c.frame) {
            p.t.RunFrame(c.frame);
            if (time > 0.2f) highest = std::max(highest, p.box->Position().y);
            farthest = std::max(farthest, p.box->Position().Length());
            maxEnergy = std::max(maxEnergy, p.Energy());
        }
        EXPECT_TRUE(AllFinite(*p.rope));
        EXPECT_TRUE(IsFinite(p.box->Position()));
        EXPECT_LT(farthest, 1.05f * (kLength + 1.0f));
        EXPECT_LT(highest, releaseHeight);
        EXPECT_LE(maxEnergy, e0 + 1e-3 * c.boxMass * kG * kLength);
    }
}

namespace {

// The box on a ground with friction 0.5 (both sides 0.5: the pair uses their mean), kept from
// tipping (it slides like a sledge); the rope lies straight on the ground from a kinematic holder
// to the foot of the box's near face, and settles for a second first.
struct Haul {
    TestEngine t;
    Scene* scene = nullptr;
    Rope* rope = nullptr;
    RopeCursor* cursor = nullptr;
    Rigidbody* box = nullptr;
    SceneObject* holder = nullptr;

    explicit Haul(int particles) {
        scene = &t.Load(R"({"objects": [)" + SolverJson() + R"(,
            {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 20],
             "components": [{"type": "BoxCollider", "friction": 0.5}]},
            {"name": "Holder", "position": [0, 0.1, 0],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "RopeCollider"},
                            {"type": "RopeTestMover"}]}, )" +
                        BoxJson("Box", {kLength + 0.5f, 0.5f, 0}, 10.0f, 1.0f,
                                R"(, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true)",
                                0.5f) +
                        "]}");
        auto* solver = scene->FindObject("Solver")->GetComponent<RopeSolver>();
        holder = scene->FindObject("Holder");
        box = scene->FindObject("Box")->GetComponent<Rigidbody>();
        RopeSetup setup;
        setup.a = {0, 0.1f, 0};
        setup.b = {kLength, 0.1f, 0};
        setup.particles = particles;
        setup.start = holder->GetComponent<RopeCollider>();
        setup.end = scene->FindObject("Box")->GetComponent<RopeCollider>();
        setup.endOffset = {-0.5f, -0.4f, 0};  // the face towards the holder, a particle radius up
        rope = &BuildRope(*scene, *solver, setup);
        cursor = rope->Object().GetComponent<RopeCursor>();
        t.RunFrames(50, kDt);
    }
};

constexpr float kMuMG = 0.5f * 10.0f * kG;

}  // namespace

TEST(RopeReference, HauledAtTwoMetresASecondTheBoxFollowsAgainstFriction) {
    Haul h(100);
    h.holder->GetComponent<RopeTestMover>()->velocity = {-2, 0, 0};
    const float x0 = h.box->Position().x, hx0 = h.holder->GetTransform().Position().x;
    float maxStretch = 0.0f;
    double tension = 0.0;
    int samples = 0;
    for (int i = 0; i < 250; ++i) {
        h.t.RunFrame(kDt);
        maxStretch = std::max(maxStretch, Stretch(*h.rope));
        if (i >= 100) {  // sliding steadily
            tension += h.rope->Elements().back().tension;
            ++samples;
        }
    }
    const float driven = hx0 - h.holder->GetTransform().Position().x;
    EXPECT_NEAR(driven, 10.0f, 1e-3f);  // the kinematic end is never held back by the rope
    EXPECT_NEAR(x0 - h.box->Position().x, 10.0f, 0.3f);
    EXPECT_LE(x0 - h.box->Position().x, 1.05f * driven);
    EXPECT_LE(maxStretch, 0.02f);
    EXPECT_NEAR(tension / samples, kMuMG, 0.1f * kMuMG);
}

TEST(RopeReference, ReeledInByTheCursorTheBoxFollowsWithoutJolts) {
    Haul h(100);
    const Vec3 holderAt = h.holder->GetTransform().Position();
    const float x0 = h.box->Position().x;
    const int particles0 = h.rope->ActiveParticleCount();
    const int pinned = h.rope->SolverIndices()[0];
    float maxStretch = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        h.cursor->ChangeLength(h.rope->RestLength() - 2.0f * kDt);
        h.t.RunFrame(kDt);
        maxStretch = std::max(maxStretch, Stretch(*h.rope));
        fastest = std::max(fastest, h.box->Velocity().Length());
    }
    EXPECT_NEAR(h.rope->RestLength(), kLength - 10.0f, 1e-3f);
    EXPECT_NEAR(x0 - h.box->Position().x, 10.0f, 0.3f);
    EXPECT_LE(maxStretch, 0.02f);
    EXPECT_LE(fastest, 2.2f);
    EXPECT_LT(h.rope->ActiveParticleCount(), particles0 * 6 / 10);
    // The reeled-in particles left next to the holder; the pinned one stayed.
    EXPECT_EQ(h.rope->SolverIndices()[0], pinned);
    EXPECT_EQ(h.holder->GetTransform().Position(), holderAt);
}

TEST(RopeReference, ABlockedBoxIsNotDraggedThroughAWallTheRopeStretchesInstead) {
    // A wall just in front of the box; the holder pulls on regardless. Strain (current ÷ rest
    // length) is what the game watches to snap an overstretched rope.
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [)" + SolverJson() + R"(,
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 20], "components": [{"type": "BoxCollider", "friction": 0.5}]},
        {"name": "Wall", "position": [19.8, 1, 0], "scale": [0.2, 2, 4], "components": [{"type": "BoxCollider"}]},
        {"name": "Holder", "position": [0, 0.1, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
            {"type": "RopeCollider"}, {"type": "RopeTestMover", "velocity": [-2, 0, 0]}]}, )" +
                          BoxJson("Box", {kLength + 0.5f, 0.5f, 0}, 10.0f, 1.0f,
                                  R"(, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true)",
                                  0.5f) +
                          "]}");
    RopeSetup setup;
    setup.a = {0, 0.1f, 0};
    setup.b = {kLength, 0.1f, 0};
    setup.start = scene.FindObject("Holder")->GetComponent<RopeCollider>();
    setup.end = scene.FindObject("Box")->GetComponent<RopeCollider>();
    setup.endOffset = {-0.5f, -0.4f, 0};
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
    float nearest = 1e9f;
    for (int i = 0; i < 100; ++i) {
        t.RunFrame(kDt);
        nearest = std::min(nearest, box->Position().x);
    }
    EXPECT_GT(nearest, 19.9f + 0.5f - 0.05f);  // still behind the wall's far face
    EXPECT_GT(Stretch(rope), 0.15f);           // 2 m/s for 2 s against a 20 m rope: 4 m held back
    EXPECT_TRUE(AllFinite(rope));
}
