// The ropes at the settings the shipped levels use (levels/common/Puller.json: its solver and its
// puller's rope): strain − 1 is the rope's tension times its compliance whatever the particle
// count and substeps, so a tear threshold is a load; and the solver stays stable at extreme mass
// ratios and long frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {

constexpr float kG = 9.81f;

struct Hanging {
    TestEngine t;
    Scene* scene = nullptr;
    Rope* rope = nullptr;
    Rigidbody* box = nullptr;

    // A box of `load` kg hanging from a fixed point on a `length` m rope of `particles` particles
    // weighing `ropeMass` kg in all, built at rest: straight down, or level with the point (it
    // swings down).
    Hanging(const std::string& solver, int particles, float load, float compliance, float length = 10.0f,
            float ropeMass = 1.0f, bool level = false, float drag = 3.0f) {
        const Vec3 end = level ? Vec3{length, 0, 0} : Vec3{0, -length, 0};
        const Vec3 boxAt = level ? Vec3{length, -0.5f, 0} : Vec3{0, -length - 0.5f, 0};
        scene = &t.Load(R"({"objects": [{"name": "Solver", "components": [)" + solver + R"(]},
            {"name": "Anchor", "components": [{"type": "RopeCollider"}]}, )" +
                        BoxJson("Box", boxAt, load, 1.0f, R"(, "drag": )" + std::to_string(drag)) + "]}");
        RopeSetup setup;
        setup.b = end;
        setup.particles = particles;
        setup.mass = ropeMass / static_cast<float>(particles);
        setup.start = scene->FindObject("Anchor")->GetComponent<RopeCollider>();
        setup.end = scene->FindObject("Box")->GetComponent<RopeCollider>();
        setup.endOffset = {0, 0.5f, 0};
        rope = &BuildRope(*scene, *scene->FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        rope->stretchCompliance = compliance;
        box = scene->FindObject("Box")->GetComponent<Rigidbody>();
    }

    // Mean stretch (strain − 1) over frames [from, to).
    float MeanStretch(int from, int to) {
        double sum = 0.0;
        for (int i = 0; i < to; ++i) {
            t.RunFrame(kDt);
            if (i >= from) sum += Stretch(*rope);
        }
        return static_cast<float>(sum / (to - from));
    }
};

}  // namespace

TEST(RopeShippedSettings, StrainMinusOneIsLoadTimesComplianceForAnyParticleCountAndSubsteps) {
    const ShippedRopes& shipped = Shipped();
    ASSERT_FALSE(shipped.solver.is_null());
    ASSERT_GT(shipped.compliance, 0.0f);
    // A 30 kg box on a 10 m rope of 1 kg: the rope's mean tension carries the box and half the rope.
    const float load = 30.0f;
    const float expected = shipped.compliance * (load + 0.5f) * kG;
    float least = 1e9f, most = 0.0f;
    for (int particles : {25, 50, 100, 200}) {
        for (int substeps : {4, 8, 16}) {
            SCOPED_TRACE(std::to_string(particles) + " particles, " + std::to_string(substeps) + " substeps");
            Hanging h(shipped.SolverJson(substeps), particles, load, shipped.compliance);
            const float stretch = h.MeanStretch(400, 500);
            EXPECT_NEAR(stretch, expected, 0.05f * expected);
            least = std::min(least, stretch);
            most = std::max(most, stretch);
            if (particles == 100 && substeps == 8) {
                Hanging doubled(shipped.SolverJson(substeps), particles, 2.0f * load + 0.5f, shipped.compliance);
                EXPECT_NEAR(doubled.MeanStretch(400, 500) / stretch, 2.0f, 0.1f);
            }
        }
    }
    EXPECT_LE(most - least, 0.05f * least);
}

TEST(RopeShippedSettings, LightLoadReeledInShowsNoStrain) {
    const ShippedRopes& shipped = Shipped();
    // 1 kg hanging 10 m below a fixed point on the game's rope (0.1 kg particles 0.6 m apart),
    // reeled in at 10 m/s from rest. The lowest tear threshold the levels use is 1.5: the strain
    // stays within a tenth of the way to it all along, the start included (the reel ramps up
    // rather than jerking the load), at the game's frames and at long ones.
    for (float frame : {kDt, 0.05f}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Hanging h(shipped.SolverJson(), 18, 1.0f, shipped.compliance, 10.0f, 1.8f, false, 0.0f);
        auto* cursor = h.rope->GetComponent<RopeCursor>();
        for (int i = 0; i < 25; ++i) h.t.RunFrame(kDt);
        float most = 0.0f;
        for (float time = 0.0f; time < 0.8f; time += frame) {  // 8 m reeled in
            cursor->ChangeLength(h.rope->RestLength() - 10.0f * frame);
            h.t.RunFrame(frame);
            most = std::max(most, Stretch(*h.rope));
        }
        EXPECT_LT(most, 0.1f * (1.5f - 1.0f));
        EXPECT_GT(h.box->Position().y, -7.0f);  // it came up with the rope, 10.7 m down at the start
    }
}

TEST(RopeShippedSettings, StableAtExtremeMassRatiosAndLongFrames) {
    const ShippedRopes& shipped = Shipped();
    struct Case {
        float load;  // kg, on a rope of 41 particles of 0.1 kg: 10,000:1 and 100,000:1
        float frame;
        bool swing;  // released level with the fixed point instead of hanging at rest
    };
    for (Case c : {Case{1000, kDt, false}, Case{10000, kDt, false}, Case{1000, 0.05f, false}, Case{10000, 0.05f, false},
                   Case{1000, kDt, true}, Case{10000, kDt, true}, Case{1000, 0.05f, true}, Case{10000, 0.05f, true}}) {
        SCOPED_TRACE(std::to_string(c.load) + " kg, frame " + std::to_string(c.frame) + (c.swing ? ", swing" : ""));
        // A 10 m rope that stretches by 20 % (2 m) under the box's weight at rest.
        const float compliance = 0.2f / (c.load * kG);
        Hanging h(shipped.SolverJson(), 41, c.load, compliance, 10.0f, 4.1f, c.swing, c.swing ? 0.0f : 2.0f);
        float highest = -1e9f, fastest = 0.0f;
        for (float time = 0.0f; time < 10.0f; time += c.frame) {
            h.t.RunFrame(c.frame);
            highest = std::max(highest, h.box->Position().y);
            fastest = std::max(fastest, h.box->Velocity().Length());
        }
        ASSERT_TRUE(AllFinite(*h.rope));
        ASSERT_TRUE(IsFinite(h.box->Position()));
        // No energy from nowhere: the box never rises above where it was let go.
        EXPECT_LT(highest, (c.swing ? -0.5f : -10.5f) + 0.1f);
        if (c.swing) {
            // An elastic pendulum let go level: it reaches about 1.9 × its length below, so at
            // most free fall from there.
            EXPECT_LT(fastest, std::sqrt(2.0f * kG * 19.0f));
        } else {
            // Let go at its rest length it bobs about the 2 m stretch: at most √(g·2 m) fast, and
            // it settles there.
            EXPECT_LT(fastest, 1.2f * std::sqrt(kG * 2.0f));
            EXPECT_NEAR(Stretch(*h.rope), 0.2f, 0.02f);
        }
    }
}
