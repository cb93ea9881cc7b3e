// Blueprints: particles along the path, spaced from thickness and resolution; attributes
// interpolated along it; degenerate input gives a valid rope, never NaN; the file codec.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/rope/RopeBlueprint.h"
#include "platform/scene/LoadError.h"

namespace {
// A straight rope from a to b. The tangents are a quarter of its length, not a third, so the curve
// does not run at an even speed and even spacing has to come from measured arc length. FlushEvents
// comes last, after both points are in, and callers read the finished particles.
RopeBlueprint Straight(Vec3 a, Vec3 b, float resolution, float thickness, int pooled = 0) {
    RopeBlueprint bp(resolution, thickness, pooled);
    bp.ClearPath();
    Vec3 d = (b - a) * 0.25f;
    bp.AddControlPoint(a, -d, d, {0, 1, 0}, 0.1f, 0.1f, 1, 1, ColorRGBA::White(), "A");
    bp.AddControlPoint(b, -d, d, {0, 1, 0}, 0.1f, 0.1f, 1, 1, ColorRGBA::White(), "B");
    bp.FlushEvents();
    return bp;
}

float Sum(const std::vector<float>& v) {
    float s = 0;
    for (float x : v) s += x;
    return s;
}
}  // namespace

TEST(RopeBlueprint, ParticlesAreSpacedFromThicknessAndResolution) {
    // The count is length / (2 * thickness) * resolution + 1: 20 / 0.2 = 100 elements give 101
    // particles, and at resolution 0.5 it is 50 and 51. The length of 0.05 is shorter than one
    // element but still gets a particle at each end.
    struct Case {
        float length, resolution, thickness;
        int particles;
    };
    // At resolution 1 neighbouring particles just touch: one element per particle diameter.
    for (Case c : {Case{20, 1.0f, 0.1f, 101}, Case{20, 0.5f, 0.1f, 51}, Case{10, 1.0f, 0.25f, 21},
                   Case{1, 1.0f, 0.1f, 6}, Case{0.05f, 1.0f, 0.1f, 2}}) {
        SCOPED_TRACE(std::to_string(c.length) + " m at " + std::to_string(c.resolution));
        RopeBlueprint bp = Straight({1, 2, 3}, {1 + c.length, 2, 3}, c.resolution, c.thickness);
        ASSERT_EQ(static_cast<int>(bp.Particles().size()), c.particles);
        // The path is open, so there is one rest length fewer than there are particles.
        ASSERT_EQ(bp.RestLengths().size(), bp.Particles().size() - 1);
        // The rest lengths add up to the path's length, so the rope starts with neither slack nor
        // tension.
        EXPECT_NEAR(Sum(bp.RestLengths()), c.length, 1e-4f * c.length);
        for (float r : bp.RestLengths()) EXPECT_NEAR(r, c.length / static_cast<float>(c.particles - 1), 1e-4f);
        EXPECT_EQ(bp.Particles().front().position, (Vec3{1, 2, 3}));
        EXPECT_NEAR(bp.Particles().back().position.x, 1 + c.length, 1e-5f);
        // Thickness is used as the particle radius, which is why the spacing at resolution 1 is
        // twice the thickness.
        EXPECT_FLOAT_EQ(bp.Particles().front().radius, c.thickness);
    }
}

TEST(RopeBlueprint, AResolutionChosenForACountGivesExactlyThatCount) {
    // resolution = (N − 1)·2·thickness / length asks for N particles; rounding in the measured
    // length must not add one.
    for (int particles : {25, 100, 400, 500, 1000, 4000}) {
        // Rounding in the measured length can differ between an axis and a slanted direction, so
        // both are tried. The slanted one has length 1 as well (0.36 + 0.64).
        for (Vec3 direction : {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0.6f, -0.8f, 0}}) {
            SCOPED_TRACE(std::to_string(particles) + " particles");
            const float length = 20.0f, thickness = 0.1f;
            // For 25 particles this is 24 * 0.2 / 20 = 0.24, which gives back 100 * 0.24 = 24
            // elements. The counts tried must not exceed kMaxParticles, or the cap would change
            // the result.
            const float resolution = static_cast<float>(particles - 1) * 2.0f * thickness / length;
            RopeBlueprint bp = Straight({0, 0, 0}, direction * length, resolution, thickness);
            EXPECT_EQ(static_cast<int>(bp.Particles().size()), particles);
        }
    }
}

TEST(RopeBlueprint, CurvedPathIsFollowedByArcLength) {
    // A quarter circle of radius 10 from two points with tangents 4/3·tan(π/8)·r long.
    const float r = 10.0f, k = 4.0f / 3.0f * std::tan(3.14159265f / 8.0f) * r;
    RopeBlueprint bp(1.0f, 0.1f, 0);
    // Tangents are offsets from their own point. Here the outgoing one points up along the circle,
    // and at B the incoming one points back towards A.
    bp.AddControlPoint({r, 0, 0}, {0, -k, 0}, {0, k, 0}, {0, 0, 1}, 0.1f, 0.1f, 1, 1, ColorRGBA::White(), "A");
    bp.AddControlPoint({0, r, 0}, {k, 0, 0}, {-k, 0, 0}, {0, 0, 1}, 0.1f, 0.1f, 1, 1, ColorRGBA::White(), "B");
    bp.FlushEvents();
    // About 15.71. The curve only approximates a circle, hence the tolerance of 0.01 on the length
    // and the radius.
    const float arc = 3.14159265f * r / 2.0f;
    EXPECT_NEAR(bp.PathLength(), arc, 0.01f);
    for (const RopeBlueprintParticle& p : bp.Particles()) EXPECT_NEAR(p.position.Length(), r, 0.01f);
    // Equal arc lengths, so equal chords.
    for (float rest : bp.RestLengths()) EXPECT_NEAR(rest, bp.RestLengths().front(), 1e-3f);
}

TEST(RopeBlueprint, AttributesBlendBetweenControlPoints) {
    RopeBlueprint bp(1.0f, 0.1f, 0);
    bp.AddControlPoint({0, 0, 0}, {}, {1, 0, 0}, {0, 1, 0}, 0.1f, 0.1f, 1.0f, 1, ColorRGBA::Red(), "A");
    bp.AddControlPoint({4, 0, 0}, {-1, 0, 0}, {}, {0, 1, 0}, 0.3f, 0.1f, 3.0f, static_cast<int32_t>(0xFFFF0002u),
                       ColorRGBA::Blue(), "B");
    bp.FlushEvents();
    const auto& ps = bp.Particles();
    // A length of 4 at a spacing of 0.2 gives 21 particles, so index 10 is exactly halfway.
    const RopeBlueprintParticle& mid = ps[ps.size() / 2];
    EXPECT_NEAR(mid.mass, 0.2f, 1e-3f);
    // The control points' 1 and 3 scale the blueprint's thickness: 0.1 * (1 + 3) / 2 = 0.2.
    EXPECT_NEAR(mid.radius, 0.2f, 1e-3f);
    EXPECT_NEAR(mid.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(mid.color.b, 0.5f, 1e-3f);
    // The filter is a bit pattern, passed in as a signed number and read back unsigned. The end
    // particles must carry their control point's bits unchanged.
    EXPECT_EQ(ps.front().filter, 1u);
    EXPECT_EQ(ps.back().filter, 0xFFFF0002u);
}

TEST(RopeBlueprint, DegenerateInputStillGivesTwoFiniteParticles) {
    struct Case {
        const char* name;
        RopeBlueprint bp;
    };
    RopeBlueprint empty(1.0f, 0.1f, 0);
    RopeBlueprint one(1.0f, 0.1f, 0);
    one.AddControlPoint({1, 1, 1}, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 1, 1, ColorRGBA::White(), "A");
    RopeBlueprint nan = Straight({0, 0, 0}, {5, 0, 0}, 1.0f, 0.1f);
    // Set after Straight has already built a valid rope, so the bad point is first met at the
    // FlushEvents in the loop.
    nan.ControlPoints()[1].position = {std::nanf(""), 0, 0};
    Log::SetQuiet(true);
    for (Case c : {Case{"equal end points", Straight({2, 0, 0}, {2, 0, 0}, 1.0f, 0.1f)},
                   Case{"resolution 0", Straight({0, 0, 0}, {5, 0, 0}, 0.0f, 0.1f)},
                   Case{"thickness 0", Straight({0, 0, 0}, {5, 0, 0}, 1.0f, 0.0f)},
                   Case{"negative thickness", Straight({0, 0, 0}, {5, 0, 0}, 1.0f, -1.0f)}, Case{"empty path", empty},
                   Case{"one point", one}, Case{"a NaN point", nan}}) {
        SCOPED_TRACE(c.name);
        c.bp.FlushEvents();
        ASSERT_GE(c.bp.Particles().size(), 2u);
        for (const auto& p : c.bp.Particles()) {
            EXPECT_TRUE(IsFinite(p.position));
            // Zero is accepted, as for thickness 0, but a negative thickness must not come through
            // as a negative radius.
            EXPECT_TRUE(std::isfinite(p.radius) && p.radius >= 0.0f);
        }
        // Equal end points may give rest lengths of 0.
        for (float r : c.bp.RestLengths()) EXPECT_TRUE(std::isfinite(r) && r >= 0.0f);
    }
    Log::SetQuiet(false);
}

TEST(RopeBlueprint, DenseRequestIsCappedWithAWarning) {
    // Has to exist before the blueprint is built, because the warning is logged during that.
    // SetQuiet does not keep messages from the capture.
    LogCapture log;
    Log::SetQuiet(true);
    // Asks for 1000 / 0.002 = 500000 elements, far more than the cap allows.
    RopeBlueprint bp = Straight({0, 0, 0}, {1000, 0, 0}, 1.0f, 0.001f);
    Log::SetQuiet(false);
    EXPECT_EQ(static_cast<int>(bp.Particles().size()), RopeBlueprint::kMaxParticles);
    EXPECT_TRUE(log.Contains("capped"));
}

TEST(RopeBlueprint, FileCodecReadsAndRejectsBadValues) {
    // The file and path given here form the start of each error message checked below.
    ReadContext ctx;
    ctx.file = "levels/Test.json";
    ctx.path = "/objects/0/components/1/blueprint";
    RopeBlueprint bp;
    FieldCodec<RopeBlueprint>::Read(bp, Json::parse(R"({"resolution": 0.5, "thickness": 0.2, "pooledParticles": 4,
        "path": [{"position": [0, 1, 0], "outTangent": [1, 0, 0], "filter": -65535, "name": "A"},
                 {"position": [4, 1, 0], "inTangent": [-1, 0, 0], "mass": 0.2}]})"),
                                    ctx);
    EXPECT_FLOAT_EQ(bp.resolution, 0.5f);
    EXPECT_EQ(bp.pooledParticles, 4);
    ASSERT_EQ(bp.ControlPoints().size(), 2u);
    // -65535 as 32 unsigned bits is 0xFFFF0001.
    EXPECT_EQ(bp.ControlPoints()[0].filter, 0xFFFF0001u);
    EXPECT_FLOAT_EQ(bp.ControlPoints()[1].mass, 0.2f);
    // Written and read back, it is the same blueprint.
    RopeBlueprint again;
    FieldCodec<RopeBlueprint>::Read(again, FieldCodec<RopeBlueprint>::Write(bp), ctx);
    EXPECT_TRUE(again == bp);

    struct Bad {
        const char* json;
        // The path from the component down to the offending value, with the array index for a
        // control point. An unknown key is reported under its own name.
        const char* where;
    };
    for (Bad b :
         {Bad{R"({"thickness": -1})", "/blueprint/thickness"},
          Bad{R"({"pooledParticles": -3})", "/blueprint/pooledParticles"},
          Bad{R"({"path": [{"position": [0, 0]}]})", "/blueprint/path/0/position"},
          Bad{R"({"path": [{"mass": -1}]})", "/blueprint/path/0/mass"}, Bad{R"({"pathh": []})", "/blueprint/pathh"}}) {
        SCOPED_TRACE(b.json);
        try {
            RopeBlueprint out;
            FieldCodec<RopeBlueprint>::Read(out, Json::parse(b.json), ctx);
            // Reached only if the read did not throw, which means the bad value was taken.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            // Looks for file, component path and field as one piece, leaving the rest of the
            // message free to change.
            EXPECT_NE(std::string(e.what()).find(std::string("levels/Test.json: /objects/0/components/1") + b.where),
                      std::string::npos)
                << e.what();
        }
    }
}
