// Contacts that hold whatever pulls on the rope: a rope hauled around a peg wraps it and the load
// follows the wrapped path; a rope dragged over a box's edge slides over it. After every step no
// particle is inside a collider by more than a quarter of the rope's thickness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "tests/platform/rope/RopeFixture.h"

using namespace ropetest;

namespace {

struct SolverCase {
    std::string name;
    std::string solver;  // RopeSolver component fields
    // Whether the hauls below bring the box round the obstacle. Without the attachments one
    // sweep a substep doesn't carry a 10 kg load through 50 to 80 light particles (the rope
    // stretches instead), but the contacts still hold.
    bool carriesTheLoad;
    float compliance = 0.0f;  // the rope's
};

const SolverCase kSolvers[] = {
    {"defaults", R"({"type": "RopeSolver"})", true},
    {"eight substeps, one sweep", R"({"type": "RopeSolver", "substeps": 8, "distanceIterations": 1})", true},
    {"one sweep, no attachments",
     R"({"type": "RopeSolver", "substeps": 8, "distanceIterations": 1, "damping": 0.2, "longRangeAttachments": false})",
     false},
    // The game's compliant rope stretches under the load (5 % round the peg, more while the box
    // catches on the table's lip), so its box follows later than the stiff ropes' do.
    {"the shipped levels' settings", Shipped().SolverJson(), true, Shipped().compliance},
};

// Deepest penetration into a vertical capsule (axis along y through `axis`), over the rope's
// unpinned particles.
float DeepestIntoPeg(const Rope& rope, Vec3 axis, float pegRadius) {
    float deepest = 0.0f;
    for (int k = 1; k + 1 < rope.ActiveParticleCount(); ++k) {
        Vec3 p = ParticlePosition(rope, k);
        float d = std::hypot(p.x - axis.x, p.z - axis.z) - pegRadius - rope.blueprint.thickness;
        deepest = std::max(deepest, -d);
    }
    return deepest;
}

// Deepest penetration into an axis-aligned box.
float DeepestIntoBox(const Rope& rope, Vec3 centre, Vec3 half) {
    float deepest = 0.0f;
    for (int k = 1; k + 1 < rope.ActiveParticleCount(); ++k) {
        Vec3 p = ParticlePosition(rope, k) - centre;
        Vec3 q{std::fabs(p.x) - half.x, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z};
        float outside = Vec3{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)}.Length();
        float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
        float d = outside + inside - rope.blueprint.thickness;
        deepest = std::max(deepest, -d);
    }
    return deepest;
}

// The case's rope, pinned from the scene's object `from` to its object `to`.
Rope& CaseRope(Scene& scene, const SolverCase& s, RopeSetup setup, const char* from, const char* to) {
    setup.start = scene.FindObject(from)->GetComponent<RopeCollider>();
    setup.end = scene.FindObject(to)->GetComponent<RopeCollider>();
    Rope& rope = BuildRope(scene, *scene.FindObject("Solver")->GetComponent<RopeSolver>(), setup);
    rope.stretchCompliance = s.compliance;
    return rope;
}

constexpr const char* kUpright = R"(, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true)";

// A kinematic rope holder walking at `velocity`, as scene-file JSON.
std::string WalkingHolderJson(const std::string& name, Vec3 position, Vec3 velocity) {
    std::ostringstream json;
    json << R"({"name": ")" << name << R"(", "position": [)" << position.x << ", " << position.y << ", " << position.z
         << R"(], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "RopeCollider"},
               {"type": "RopeTestMover", "velocity": [)"
         << velocity.x << ", " << velocity.y << ", " << velocity.z << "]}]}";
    return json.str();
}

// A scene of the case's solver and `objects` (scene-file JSON, comma-separated).
std::string SceneJson(const SolverCase& s, const std::string& objects) {
    std::ostringstream json;
    json << R"({"objects": [{"name": "Solver", "components": [)" << s.solver << "]}, " << objects << "]}";
    return json.str();
}

}  // namespace

TEST(RopeContact, HauledAroundAPegTheRopeWrapsItAndTheLoadFollows) {
    for (const SolverCase& s : kSolvers) {
        SCOPED_TRACE(s.name);
        TestEngine t;
        // The rope lies on the ground just south of a peg; the holder then walks north, so the
        // rope bends round the peg and drags the box towards it.
        Scene& scene = t.Load(SceneJson(
            s,
            R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider", "friction": 0.5}]},
               {"name": "Peg", "position": [0, 1, 0], "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 3}]}, )" +
                WalkingHolderJson("Holder", {-8, 0.1f, -0.5f}, {0, 0, 2}) + ", " +
                BoxJson("Box", {8.5f, 0.5f, -0.5f}, 10.0f, 1.0f, kUpright, 0.5f)));
        RopeSetup setup;
        setup.a = {-8, 0.1f, -0.5f};
        setup.b = {8, 0.1f, -0.5f};
        setup.particles = 81;
        setup.endOffset = {-0.5f, -0.4f, 0};
        Rope& rope = CaseRope(scene, s, setup, "Holder", "Box");
        auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
        float deepest = 0.0f;
        for (int i = 0; i < 250; ++i) {
            t.RunFrame(kDt);
            deepest = std::max(deepest, DeepestIntoPeg(rope, {0, 0, 0}, 0.25f));
        }
        EXPECT_LE(deepest, 0.25f * setup.thickness);
        EXPECT_TRUE(AllFinite(rope));
        if (!s.carriesTheLoad) continue;
        // The box came towards the peg along the rope's last leg, and stayed on its side of it.
        EXPECT_LT(box->Position().x, 5.0f);
        EXPECT_GT(box->Position().x, 0.25f + 0.5f);
    }
}

TEST(RopeContact, DraggedOverAnEdgeTheRopeSlidesOverIt) {
    for (const SolverCase& s : kSolvers) {
        SCOPED_TRACE(s.name);
        TestEngine t;
        // A table 4 m across and 2 m high; the box hangs beside its right edge, the holder pulls
        // the rope across the top to the left.
        Scene& scene = t.Load(SceneJson(
            s,
            R"({"name": "Table", "position": [0, 1, 0], "scale": [4, 2, 4], "components": [{"type": "BoxCollider", "friction": 0.3}]}, )" +
                WalkingHolderJson("Holder", {-1.5f, 2.2f, 0}, {-1, 0, 0}) + ", " +
                BoxJson("Box", {3.0f, 1.7f, 0.0f}, 10.0f)));
        RopeSetup setup;
        setup.a = {-1.5f, 2.2f, 0};
        setup.b = {3, 2.2f, 0};
        setup.particles = 46;
        setup.endOffset = {0, 0.5f, 0};
        Rope& rope = CaseRope(scene, s, setup, "Holder", "Box");
        auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
        float deepest = 0.0f;
        bool onTheTable = false;
        for (int i = 0; i < 200; ++i) {
            t.RunFrame(kDt);
            deepest = std::max(deepest, DeepestIntoBox(rope, {0, 1, 0}, {2, 1, 2}));
            onTheTable = onTheTable || (box->Position().y > 2.0f && box->Position().x < 2.0f);
        }
        EXPECT_LE(deepest, 0.25f * setup.thickness);
        EXPECT_TRUE(AllFinite(rope));
        // Hauled up the table's side and over its edge as the rope slid over it (the holder
        // walks on, so the box is later dragged off the far side).
        if (s.carriesTheLoad) {
            EXPECT_TRUE(onTheTable);
        }
    }
}

TEST(RopeContact, SweptIntoALooseBoxTheRopePushesIt) {
    for (const SolverCase& s : kSolvers) {
        SCOPED_TRACE(s.name);
        TestEngine t;
        // A rope held taut between two holders walking north sweeps into a box lying loose on the
        // ground in its way: whatever holds the rope out of the box pushes the box on.
        Scene& scene = t.Load(SceneJson(
            s,
            R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider", "friction": 0.1}]}, )" +
                WalkingHolderJson("West", {-4, 0.3f, -0.5f}, {0, 0, 2}) + ", " +
                WalkingHolderJson("East", {4, 0.3f, -0.5f}, {0, 0, 2}) + ", " +
                BoxJson("Box", {0.0f, 0.5f, 0.8f}, 10.0f, 1.0f, kUpright, 0.1f)));
        RopeSetup setup;
        setup.a = {-4, 0.3f, -0.5f};
        setup.b = {4, 0.3f, -0.5f};
        setup.particles = 41;
        Rope& rope = CaseRope(scene, s, setup, "West", "East");
        auto* box = scene.FindObject("Box")->GetComponent<Rigidbody>();
        float deepest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            t.RunFrame(kDt);
            deepest = std::max(deepest, DeepestIntoBox(rope, box->Position(), {0.5f, 0.5f, 0.5f}));
        }
        EXPECT_TRUE(AllFinite(rope));
        // The holders walked 4 m; the rope met the box after 1 m and drove it before it.
        EXPECT_GT(box->Position().z, 2.0f);
        EXPECT_LE(deepest, 0.25f * setup.thickness);
    }
}
