// The renderers' geometry, built headless: the line ribbon's layout and texture coordinates,
// the tube's rings around the curve with outward normals and winding, the path smoother's
// decimation and corner cutting, torn ropes drawn as separate pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rope/RopeTubeRenderer.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {
struct Straight {
    TestEngine t;
    Rope* rope = nullptr;
    RopeLineRenderer* line = nullptr;
    RopeTubeRenderer* tube = nullptr;
    RopePathSmoother* smoother = nullptr;
    Straight() {
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]}]})");
        RopeSetup setup;
        setup.a = {0, 1, 0};
        setup.b = {10, 1, 0};
        setup.particles = 11;
        setup.pooled = 1;
        rope = &BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        line = rope->Object().GetComponent<RopeLineRenderer>();
        tube = rope->Object().AddComponent<RopeTubeRenderer>();
        smoother = rope->Object().GetComponent<RopePathSmoother>();
        smoother->smoothing = 0;
    }
};
}  // namespace

TEST(RopeRenderer, LineRendererBringsASmootherAndBuildsARibbon) {
    Straight s;
    ASSERT_NE(s.smoother, nullptr);
    s.line->textureScale = {1, 5};
    s.line->thicknessScale = 2.0f;
    s.line->RebuildGeometry();
    const auto& g = s.line->Geometry();
    ASSERT_EQ(g.vertices.size(), 22u);  // two per particle
    ASSERT_EQ(g.indices.size(), 60u);   // a quad per element
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        const RopeLineVertex& v = g.vertices[i];
        const size_t particle = i / 2;  // two vertices a particle, one each side
        EXPECT_EQ(v.side, i % 2 == 0 ? -1.0f : 1.0f);
        EXPECT_NEAR(v.tangent.x, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(v.halfWidth, 0.1f * 2.0f);
        EXPECT_FLOAT_EQ(v.uv.x, i % 2 == 0 ? 0.0f : 1.0f);
        EXPECT_NEAR(v.uv.y, static_cast<float>(particle) * 5.0f, 1e-4f);  // 1 m apart, 5 repeats a metre
    }
    for (uint32_t idx : g.indices) EXPECT_LT(idx, g.vertices.size());
}

TEST(RopeRenderer, TubeRingsSitAroundTheCurveFacingOutwards) {
    Straight s;
    s.tube->section.segments = 6;
    s.tube->thicknessScale = 1.5f;
    s.t.RunFrames(20, kDt);  // sagging: a curve, built before each frame is drawn
    const auto& g = s.tube->Geometry();
    const size_t ring = 7;
    ASSERT_EQ(g.vertices.size(), 11 * ring);
    ASSERT_EQ(g.indices.size(), 10u * 6u * 6u);
    for (size_t r = 0; r < 11; ++r) {
        Vec3 centre = ParticlePosition(*s.rope, static_cast<int>(r));
        for (size_t c = 0; c < ring; ++c) {
            const RopeMeshVertex& v = g.vertices[r * ring + c];
            EXPECT_NEAR(Distance(v.position, centre), 0.1f * 1.5f, 1e-4f);
            EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4f);
            EXPECT_GT(Dot(v.normal, v.position - centre), 0.0f);
        }
        // The seam vertex repeats the first one.
        EXPECT_NEAR(Distance(g.vertices[r * ring].position, g.vertices[r * ring + ring - 1].position), 0.0f, 1e-5f);
    }
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        const RopeMeshVertex& a = g.vertices[g.indices[t]];
        const RopeMeshVertex& b = g.vertices[g.indices[t + 1]];
        const RopeMeshVertex& c = g.vertices[g.indices[t + 2]];
        EXPECT_GT(Dot(Cross(b.position - a.position, c.position - a.position), a.normal + b.normal + c.normal), 0.0f);
    }
}

TEST(RopeRenderer, SmootherDecimatesStraightRunsAndCutsCorners) {
    struct Case {
        float decimation;
        int smoothing;
        size_t points;
    };
    // 11 straight particles: decimation keeps only the ends; each corner-cutting pass turns
    // n points into 2n − 2.
    for (Case c : {Case{0.0f, 0, 11}, Case{0.1f, 0, 2}, Case{0.0f, 1, 20}, Case{0.0f, 2, 38}}) {
        SCOPED_TRACE(std::to_string(c.decimation) + " / " + std::to_string(c.smoothing));
        Straight s;
        s.smoother->decimation = c.decimation;
        s.smoother->smoothing = c.smoothing;
        s.line->RebuildGeometry();
        EXPECT_EQ(s.line->Geometry().vertices.size(), 2 * c.points);
        EXPECT_NEAR(s.line->Geometry().vertices.back().uv.y, 10.0f, 1e-4f);  // still the whole length
    }
}

TEST(RopeRenderer, TornRopeIsDrawnAsTwoPieces) {
    Straight s;
    s.rope->Tear(5);
    s.line->RebuildGeometry();
    s.tube->RebuildGeometry();
    // Torn at element 5 with a pooled particle: pieces of 7 and 5 particles, no quad across the cut.
    EXPECT_EQ(s.line->Geometry().vertices.size(), 24u);
    EXPECT_EQ(s.line->Geometry().indices.size(), (6u + 4u) * 6u);
    EXPECT_EQ(s.tube->Geometry().vertices.size(), 12u * 9u);
    EXPECT_EQ(s.tube->Geometry().indices.size(), (6u + 4u) * 8u * 6u);
    // Each piece's texture starts again at its own start.
    EXPECT_NEAR(s.line->Geometry().vertices[13].uv.y, 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.line->Geometry().vertices[14].uv.y, 0.0f);
}

// A rope shown in flight: only the revealed share from its first particle is drawn, lifted into
// an arc that is gone once it is all revealed; the particles themselves don't move.
TEST(RopeRenderer, TubeRevealDrawsTheShareFromTheStartInAnArc) {
    struct Case {
        float reveal, arc, maxX, minLift;
    } cases[] = {{1.0f, 3.0f, 10.0f, 0.0f},
                 {0.5f, 0.0f, 5.0f, 0.0f},
                 {0.5f, 4.0f, 5.0f, 1.9f},
                 {0.0f, 3.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Straight s;
        s.tube->reveal = c.reveal;
        s.tube->arc = c.arc;
        s.tube->RebuildGeometry();
        const auto& g = s.tube->Geometry();
        float maxX = -1e9f, maxY = -1e9f;
        for (const RopeMeshVertex& v : g.vertices) {
            maxX = std::max(maxX, v.position.x);
            maxY = std::max(maxY, v.position.y);
        }
        SCOPED_TRACE(c.reveal);
        if (c.reveal == 0.0f) {
            EXPECT_TRUE(g.indices.empty());  // nothing thrown yet
            continue;
        }
        EXPECT_NEAR(maxX, c.maxX, 0.2f);
        // Lifted by arc * (1 - reveal) * sin(pi * share) at the tip; 0.1 m particle radius plus.
        EXPECT_GE(maxY - 1.0f, c.minLift);
        if (c.arc == 0.0f || c.reveal == 1.0f) {
            EXPECT_LT(maxY - 1.0f, 0.5f);
        }
    }
}
