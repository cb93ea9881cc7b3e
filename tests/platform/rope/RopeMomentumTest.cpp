// Momentum and energy through pins: two heavy bodies pulled apart through a rope, a rope born
// between pins it doesn't quite reach, and a slack rope between two movable bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {

// Checks that a rope passes force between bodies without adding momentum or energy of its own.
// FloatingBox writes the JSON of one weightless box with a constant force on it, as a bare object,
// so the callers supply the commas and the enclosing array. Each test loads a scene, gives the two
// colliders and their offsets to BuildRope, then steps frame by frame. The worst value seen over
// the run is what gets checked, so a jolt that dies away again still fails.
std::string FloatingBox(const std::string& name, Vec3 at, float mass, Vec3 force) {
    // std::to_string writes fixed six decimals (0.5 as 0.500000) and no exponent, so finite values
    // stay valid JSON; anything under half a millionth becomes zero.
    auto f = [](float v) { return std::to_string(v); };
    return R"({"name": ")" + name + R"(", "position": [)" + f(at.x) + "," + f(at.y) + "," + f(at.z) +
           R"(], "components": [{"type": "Rigidbody", "mass": )" + f(mass) +
           R"(, "useGravity": false}, {"type": "BoxCollider"}, {"type": "RopeCollider"}, {"type": "RopeRigidbody"},
              {"type": "ConstantForce", "force": [)" +
           f(force.x) + "," + f(force.y) + "," + f(force.z) + "]}]}";
}

}  // namespace

TEST(RopeMomentum, EqualAndOppositeLoadsLeaveTheCentreOfMassInPlace) {
    // Weightless bodies of 1000 kg, pulled apart by 2 kN each through a rope pinned off their
    // centres (so they turn as well), at any substep count.
    for (int substeps : {4, 16, 64}) {
        SCOPED_TRACE(std::to_string(substeps) + " substeps");
        const float force = 2000.0f;
        TestEngine t;
        // The rope's gravity is zeroed too: its weight would hang on both boxes and pull their
        // shared centre down.
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver", "substeps": )" +
                              std::to_string(substeps) + R"(, "gravity": [0, 0, 0]}]}, )" +
                              FloatingBox("A", {-5, 2, 0}, 1000, {-force, 0, 0}) + ", " +
                              FloatingBox("B", {5, 2, 0}, 1000, {force, 0, 0}) + "]}");
        RopeSetup setup;
        setup.a = {-5, 2.5f, 0};
        setup.b = {5, 1.5f, 0};
        setup.particles = 46;
        setup.start = scene.FindObject("A")->GetComponent<RopeCollider>();
        setup.end = scene.FindObject("B")->GetComponent<RopeCollider>();
        // With the boxes at y = 2, these offsets land on y = 2.5 and y = 1.5, the rope's own ends,
        // so the pins start out satisfied.
        setup.startOffset = {0, 0.5f, 0};
        setup.endOffset = {0, -0.5f, 0};
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        auto* a = scene.FindObject("A")->GetComponent<Rigidbody>();
        auto* b = scene.FindObject("B")->GetComponent<Rigidbody>();
        const Vec3 a0 = a->Position(), b0 = b->Position();
        double maxDrift = 0, maxExcess = -1e9;  // energy beyond the work done plus 1 %
        for (int i = 0; i < 500; ++i) {
            t.RunFrame(kDt);
            // The plain midpoint is the centre of mass only because both boxes weigh the same.
            Vec3 com = (a->Position() + b->Position()) * 0.5f;
            maxDrift = std::max(maxDrift, static_cast<double>(Distance(com, (a0 + b0) * 0.5f)));
            // Each force acts along x, so its work is force times outward travel: 0.1 m on each
            // side gives 2 × 2000 × 0.1 = 400 J, and the energy may then reach 404 J.
            double work = force * (a0.x - a->Position().x) + force * (b->Position().x - b0.x);
            double energy = BoxEnergy(*a, 1.0f, 0.0f) + BoxEnergy(*b, 1.0f, 0.0f) + ParticleEnergy(rope, 0.0f);
            maxExcess = std::max(maxExcess, energy - 1.01 * work);
        }
        EXPECT_LT(maxDrift, 0.02);
        EXPECT_LE(maxExcess, 0.0);
    }
}

TEST(RopeMomentum, ASlackRopeBetweenTwoMovableBodiesDoesNotFlingThem) {
    for (float light : {10.0f, 1000.0f}) {
        SCOPED_TRACE("other body " + std::to_string(light) + " kg");
        TestEngine t;
        Scene& scene = t.Load(R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver"}]}, )" +
                              FloatingBox("Heavy", {-5.5f, 2, 0}, 1000, {}) + ", " +
                              FloatingBox("Other", {5.5f, 2, 0}, light, {}) + "]}");
        RopeSetup setup;
        setup.a = {-5, 2, 0};
        setup.b = {5, 2, 0};
        setup.particles = 51;
        setup.start = scene.FindObject("Heavy")->GetComponent<RopeCollider>();
        setup.end = scene.FindObject("Other")->GetComponent<RopeCollider>();
        setup.startOffset = {0.5f, 0, 0};
        setup.endOffset = {-0.5f, 0, 0};
        Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        for (RopeElement& e : rope.Elements()) e.restLength *= 1.3f;  // 13 m of rope between pins 10 m apart
        // The longer rest lengths are set on the elements, so the constraints have to be rebuilt
        // from them before the first step.
        rope.RebuildConstraintsFromElements();
        auto* heavy = scene.FindObject("Heavy")->GetComponent<Rigidbody>();
        float fastest = 0.0f;
        for (int i = 0; i < 50; ++i) {
            t.RunFrame(kDt);
            fastest = std::max(fastest, heavy->Velocity().Length());
        }
        // The limit covers the whole second, while the slack rope drops and swings; for 1000 kg it
        // means a momentum below 10 kg·m/s.
        EXPECT_LT(fastest, 0.01f);
    }
}

TEST(RopeMomentum, ARopeBuiltBetweenCentresAndPinnedOffThemDoesNotYank) {
    // As the game builds a rope: straight between the holder's and the object's centres, then
    // pinned half a unit above the holder and half a unit below the object (in their frames).
    // Weightless, so only the construction could pull.
    for (float mass : {1000.0f, 5.0f}) {
        SCOPED_TRACE(std::to_string(mass) + " kg");
        TestEngine t;
        Scene& scene = t.Load(
            R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver", "gravity": [0, 0, 0]}]},
            {"name": "Holder", "position": [0, 1.6, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
                {"type": "RopeCollider"}]},
            {"name": "Crate", "position": [0, 1.5, 20], "scale": [5, 3.5, 5],
             "components": [{"type": "Rigidbody", "useGravity": false, "mass": )" +
            std::to_string(mass) + R"(}, {"type": "BoxCollider"}, {"type": "RopeCollider"},
                            {"type": "RopeRigidbody"}]}]})");
        RopeSetup setup;
        setup.a = {0, 1.6f, 0};
        setup.b = {0, 1.5f, 20};
        setup.particles = 34;
        setup.thickness = 0.15f;
        setup.mass = 0.1f;
        setup.start = scene.FindObject("Holder")->GetComponent<RopeCollider>();
        setup.end = scene.FindObject("Crate")->GetComponent<RopeCollider>();
        setup.startOffset = {0, 0.5f, 0};
        // Offsets scale with the collider: 0.5 × 3.5 puts this pin at y = −0.25, the holder's at
        // 2.1. The pins are thus about 20.14 m apart, the centres 20.00 m.
        setup.endOffset = {0, -0.5f, 0};
        BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
        auto* crate = scene.FindObject("Crate")->GetComponent<Rigidbody>();
        float fastest = 0.0f;
        for (int i = 0; i < 50; ++i) {
            t.RunFrame(kDt);
            fastest = std::max(fastest, crate->Velocity().Length());
        }
        // Closing that gap of 0.14 m within one 0.02 s step would take about 7 m/s, far above this
        // limit.
        EXPECT_LT(fastest, 0.05f);
    }
}
