// The rope-length cursor: the rest length follows exactly, particles come from and go back to
// the pool next to the cursor, the cursor's own particle (and the far end) keep their solver
// indices, and with the pool empty the cursor's element grows instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/physics/Rigidbody.h"

#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
struct Line {
    TestEngine t;
    Rope* rope = nullptr;
    RopeCursor* cursor = nullptr;
    explicit Line(int pooled) {
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]}]})");
        RopeSetup setup;
        setup.a = {0, 0, 0};
        setup.b = {10, 0, 0};
        setup.particles = 11;  // elements of 1 m
        setup.pooled = pooled;
        rope = &BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        cursor = rope->Object().GetComponent<RopeCursor>();
    }
};
}  // namespace

TEST(RopeCursor, ChangeLengthMovesParticlesToAndFromThePool) {
    struct Case {
        float newLength;
        int pooled;
        int particles;       // active afterwards
        float firstElement;  // rest length of the element at the cursor afterwards
    };
    for (Case c :
         {Case{9.7f, 5, 11, 0.7f},   // shrinks the cursor's element
          Case{7.5f, 5, 9, 0.5f},    // two elements used up: their particles go back to the pool
          Case{0.0f, 5, 2, 0.0f},    // never fewer than two particles
          Case{10.3f, 5, 12, 0.3f},  // a pooled particle starts a new element at the cursor
          Case{12.5f, 5, 14, 0.5f}, Case{30.0f, 5, 16, 16.0f},  // pool used up: the cursor's element takes the rest
          Case{12.5f, 0, 11, 3.5f}}) {
        SCOPED_TRACE(std::to_string(c.newLength) + " m, pool " + std::to_string(c.pooled));
        Line l(c.pooled);
        const int first = l.rope->SolverIndices().front();
        const int last = l.rope->SolverIndices()[10];
        l.cursor->ChangeLength(c.newLength);
        EXPECT_NEAR(l.rope->RestLength(), c.newLength, 1e-4f);
        EXPECT_EQ(l.rope->ActiveParticleCount(), c.particles);
        EXPECT_EQ(static_cast<int>(l.rope->Elements().size()), c.particles - 1);
        EXPECT_NEAR(l.rope->Elements().front().restLength, c.firstElement, 1e-4f);
        EXPECT_EQ(l.rope->SolverIndices().front(), first);
        EXPECT_EQ(l.rope->SolverIndices()[static_cast<size_t>(c.particles - 1)], last);
        EXPECT_EQ(l.rope->PooledParticleCount(), c.pooled + 11 - c.particles);
        // The elements still chain the particles in table order.
        for (size_t e = 0; e < l.rope->Elements().size(); ++e) {
            EXPECT_EQ(l.rope->Elements()[e].particle1, l.rope->SolverIndices()[e]);
            EXPECT_EQ(l.rope->Elements()[e].particle2, l.rope->SolverIndices()[e + 1]);
        }
    }
}

TEST(RopeCursor, CursorAtTheEndWorksFromThatSide) {
    Line l(4);
    l.cursor->cursorMu = 1.0f;
    l.cursor->direction = false;
    const int first = l.rope->SolverIndices().front();
    const int last = l.rope->SolverIndices()[10];
    l.cursor->ChangeLength(7.5f);
    EXPECT_EQ(l.rope->ActiveParticleCount(), 9);
    EXPECT_NEAR(l.rope->Elements().back().restLength, 0.5f, 1e-4f);
    l.cursor->ChangeLength(11.25f);
    EXPECT_EQ(l.rope->ActiveParticleCount(), 13);
    EXPECT_NEAR(l.rope->Elements().back().restLength, 0.25f, 1e-4f);
    EXPECT_EQ(l.rope->SolverIndices().front(), first);
    EXPECT_EQ(l.rope->SolverIndices()[12], last);
    EXPECT_NEAR(l.rope->RestLength(), 11.25f, 1e-4f);
}

TEST(RopeCursor, ANewParticleStartsWhereTheCursorIsAndMovesLikeIt) {
    Line l(2);
    l.t.RunFrames(5, kDt);
    const RopeParticles& P = l.rope->Solver()->Particles();
    Vec3 at = ParticlePosition(*l.rope, 0);
    l.cursor->ChangeLength(l.rope->RestLength() + 0.1f);
    ASSERT_EQ(l.rope->ActiveParticleCount(), 12);
    const int added = l.rope->SolverIndices()[1];
    EXPECT_EQ(P.positions[static_cast<size_t>(added)], at);
    EXPECT_EQ(P.velocities[static_cast<size_t>(added)], P.velocities[static_cast<size_t>(l.rope->SolverIndices()[0])]);
    l.t.RunFrames(20, kDt);
    EXPECT_TRUE(AllFinite(*l.rope));
}

TEST(RopeCursor, ALargeChangeInOneStepHaulsTheLoadInsteadOfYankingIt) {
    // A 10 kg box on the ground at the end of a 50 m rope; the rope is reeled in by 40 m at
    // once. The solver eases the change in at its restLengthEaseSpeed (20 m/s by default).
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 20], "components": [{"type": "BoxCollider", "friction": 0.5}]},
        {"name": "Holder", "position": [0, 0.1, 0], "components": [{"type": "RopeCollider"}]}, )" +
                          BoxJson("Box", {50.5f, 0.5f, 0}, 10.0f, 1.0f,
                                  R"(, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true)",
                                  0.5f) +
                          "]}");
    RopeSetup setup;
    setup.a = {0, 0.1f, 0};
    setup.b = {50, 0.1f, 0};
    setup.particles = 101;
    setup.start = scene.FindObject("Holder")->GetComponent<RopeCollider>();
    setup.end = scene.FindObject("Box")->GetComponent<RopeCollider>();
    setup.endOffset = {-0.5f, -0.4f, 0};
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
    t.RunFrames(25, kDt);
    const float x0 = box->Position().x;
    rope.Object().GetComponent<RopeCursor>()->ChangeLength(rope.RestLength() - 40.0f);
    float fastest = 0.0f, longestStep = 0.0f, previous = x0;
    for (int i = 0; i < 200; ++i) {
        t.RunFrame(kDt);
        fastest = std::max(fastest, box->Velocity().Length());
        longestStep = std::max(longestStep, previous - box->Position().x);
        previous = box->Position().x;
    }
    EXPECT_LE(fastest, 1.1f * 20.0f);
    EXPECT_LE(longestStep, 1.1f * 20.0f * kDt);
    EXPECT_GT(x0 - box->Position().x, 39.0f);  // it got there all the same (and slid on a little)
    EXPECT_TRUE(AllFinite(rope));
}
