// A rope torn while stretched lets go of its stretch: its halves lie where they were instead of
// springing back into coils.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rope/RopeCursor.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
// Lying on the ground between two posts that can't move; reeled in to 60 % of its length, so it
// is stretched by two thirds when it tears in the middle.
void SnapsAndLiesOut(const std::string& solver, float compliance) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [)" + solver + R"(]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
        {"name": "Left", "position": [-5, 0.1, 0], "components": [{"type": "RopeCollider"}]},
        {"name": "Right", "position": [5, 0.1, 0], "components": [{"type": "RopeCollider"}]}]})");
    RopeSetup setup;
    setup.a = {-5, 0.1f, 0};
    setup.b = {5, 0.1f, 0};
    setup.particles = 51;
    setup.pooled = 10;
    setup.start = scene.FindObject("Left")->GetComponent<RopeCollider>();
    setup.end = scene.FindObject("Right")->GetComponent<RopeCollider>();
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    rope.stretchCompliance = compliance;
    t.RunFrame(kDt);
    rope.GetComponent<RopeCursor>()->ChangeLength(6.0f);
    for (int i = 0; i < 50; ++i) t.RunFrame(kDt);
    ASSERT_GT(rope.CurrentLength(), 1.5f * rope.RestLength());

    ASSERT_TRUE(rope.Tear(static_cast<int>(rope.Elements().size()) / 2));
    for (int i = 0; i < 100; ++i) t.RunFrame(kDt);  // 2 s
    ASSERT_EQ(rope.PieceCount(), 2);
    const std::vector<Rope::PieceLength> pieces = rope.PieceLengths();
    // End to end of each piece: the first from the rope's first particle, the second to its last.
    int split = 0;
    while (split + 1 < static_cast<int>(rope.Elements().size()) &&
           rope.Elements()[static_cast<size_t>(split)].particle2 ==
               rope.Elements()[static_cast<size_t>(split) + 1].particle1) {
        ++split;
    }
    auto entryOf = [&](int particle) {
        const std::vector<int>& indices = rope.SolverIndices();
        return static_cast<int>(std::find(indices.begin(), indices.end(), particle) - indices.begin());
    };
    const std::vector<RopeElement>& e = rope.Elements();
    Vec3 firstStart = ParticlePosition(rope, entryOf(e.front().particle1));
    Vec3 firstEnd = ParticlePosition(rope, entryOf(e[static_cast<size_t>(split)].particle2));
    Vec3 secondStart = ParticlePosition(rope, entryOf(e[static_cast<size_t>(split) + 1].particle1));
    Vec3 secondEnd = ParticlePosition(rope, entryOf(e.back().particle2));
    EXPECT_GE(Distance(firstStart, firstEnd), 0.6f * pieces[0].rest);
    EXPECT_GE(Distance(secondStart, secondEnd), 0.6f * pieces[1].rest);
    EXPECT_TRUE(AllFinite(rope));
}
}  // namespace

TEST(RopeSnap, HalvesOfAStretchedRopeLieOutOnTheGroundAfterTheSnap) {
    // At the solver's defaults (an inextensible rope, stretched because its posts can't move) and
    // at the shipped levels' settings (a compliant rope, stretched by its tension).
    for (bool shipped : {false, true}) {
        SCOPED_TRACE(shipped ? "shipped settings" : "defaults");
        SnapsAndLiesOut(shipped ? Shipped().SolverJson() : R"({"type": "RopeSolver"})",
                        shipped ? Shipped().compliance : 0.0f);
    }
}
