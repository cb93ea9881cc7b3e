#pragma once
// Helpers for rope tests: build a rope the way game code does (a "rope" object at the origin,
// a blueprint of two control points, parented to the solver, filters written, pinned), and
// measure it.
#include <cmath>
#include <fstream>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/rope/PinnedRope.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"
#include "platform/rope/RopeLineRenderer.h"
#include "platform/rope/RopeSolver.h"
#include "platform/scene/Json.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestEngine.h"

namespace ropetest {

constexpr float kDt = 0.02f;
constexpr int32_t kCollideWithAll = PinnedRope::kCollidesWithEverything;
constexpr int32_t kCollideWithNothing = PinnedRope::kCollidesWithNothing;

struct RopeSetup {
    Vec3 a, b;            // world end points
    int particles = 100;  // wanted particle count (resolution is chosen to give it)
    float thickness = 0.1f;
    int pooled = 0;
    float mass = 0.01f;                // per particle
    int32_t filter = kCollideWithAll;  // written into the solver for every particle
    RopeCollider* start = nullptr;     // pins (none when null)
    RopeCollider* end = nullptr;
    Vec3 startOffset, endOffset;
    SceneObject* parentOfRopeObject = nullptr;  // where the rope object is created (default: root at origin)
};

// A blueprint resolution that gives exactly `particles` particles over `length` at `thickness`.
inline float ResolutionFor(int particles, float length, float thickness) {
    return static_cast<float>(particles - 1) * 2.0f * thickness / length;
}

// Rigid, unbreakable pins on the first particle (to `start`) and the last active one (to `end`);
// a null collider leaves that end free.
inline void Pin(Rope& rope, RopeCollider* start, RopeCollider* end, Vec3 offA, Vec3 offB) {
    PinnedRope definition;
    definition.startOffset = offA;
    definition.endOffset = offB;
    definition.Pin(rope, start, end);
}

inline Rope& BuildRope(Scene& scene, RopeSolver& solver, const RopeSetup& setup) {
    SceneObject& obj = scene.CreateObject("rope", setup.parentOfRopeObject);
    Rope& rope = *obj.AddComponent<Rope>();
    obj.AddComponent<RopeLineRenderer>();
    float length = Distance(setup.a, setup.b);
    PinnedRope definition;
    definition.resolution = length > 0 ? ResolutionFor(setup.particles, length, setup.thickness) : 1.0f;
    definition.thickness = setup.thickness;
    definition.pooledParticles = setup.pooled;
    definition.particleMass = setup.mass;
    definition.particleFilter = setup.filter;
    definition.startOffset = setup.startOffset;
    definition.endOffset = setup.endOffset;
    const Transform& t = obj.GetTransform();
    rope.SetBlueprint(definition.Blueprint(t.InverseTransformPoint(setup.a), t.InverseTransformPoint(setup.b)));
    obj.GetTransform().SetParent(&solver.Object().GetTransform());
    obj.AddComponent<RopeCursor>()->cursorMu = 0.0f;
    definition.WriteParticleFilters(rope, solver);
    if (setup.start || setup.end) definition.Pin(rope, setup.start, setup.end);
    return rope;
}

// The settings the shipped levels use (levels/common/Puller.json): its RopeSolver component and
// its puller's rope compliance.
struct ShippedRopes {
    Json solver;
    float compliance = 0.0f;

    ShippedRopes() {
        std::ifstream in(std::string(ROPEHAUL_SOURCE_DIR) + "/levels/common/Puller.json");
        Json file = Json::parse(in);
        for (const Json& o : file["objects"]) {
            if (o.value("id", "") == "ropeSolver") solver = o["components"][0];
        }
        for (const Json& t : file["templates"]) {
            for (const Json& c : t["components"]) {
                if (c["type"] == "RopeGenerator") compliance = c.value("ropeStretchCompliance", 0.0f);
            }
        }
    }
    // The solver as scene-file JSON, with `substeps` instead of its own when given.
    std::string SolverJson(int substeps = 0) const {
        Json s = solver;
        if (substeps > 0) s["substeps"] = substeps;
        return s.dump();
    }
};

inline const ShippedRopes& Shipped() {
    static const ShippedRopes shipped;
    return shipped;
}

inline float Stretch(const Rope& rope) { return rope.CurrentLength() / rope.EasedRestLength() - 1.0f; }

inline Vec3 ParticlePosition(const Rope& rope, int entry) {
    return rope.Solver()->Particles().positions[static_cast<size_t>(rope.SolverIndices()[static_cast<size_t>(entry)])];
}

inline bool AllFinite(const Rope& rope) {
    for (int i = 0; i < rope.ActiveParticleCount(); ++i) {
        if (!IsFinite(ParticlePosition(rope, i))) return false;
    }
    return true;
}

// A box of `mass` kg and `size` m with a rigid body, a box collider, a rope collider and the
// ropes' coupling, as scene-file JSON.
inline std::string BoxJson(const std::string& name, Vec3 position, float mass, float size = 1.0f,
                           const std::string& extraBody = "", float friction = 0.6f) {
    auto f = [](float v) { return std::to_string(v); };
    return R"({"name": ")" + name + R"(", "position": [)" + f(position.x) + "," + f(position.y) + "," + f(position.z) +
           R"(], "scale": [)" + f(size) + "," + f(size) + "," + f(size) +
           R"(], "components": [{"type": "Rigidbody", "mass": )" + f(mass) + extraBody +
           R"(}, {"type": "BoxCollider", "friction": )" + f(friction) +
           R"(}, {"type": "RopeCollider"}, {"type": "RopeRigidbody"}]})";
}

// Moves its object by `velocity` (m/s) every fixed step: a kinematic rope end driven at a speed.
class RopeTestMover : public Component {
public:
    static void Reflect(TypeBuilder<RopeTestMover>& type);
    Vec3 velocity;

protected:
    void OnFixedUpdate() override;
};

// Mechanical energy of a rope's particles (kinetic + potential), joules, with gravity g along −y.
double ParticleEnergy(const Rope& rope, float g = 9.81f);
// Mechanical energy of a box-shaped body of the given size (kinetic, rotational, potential).
double BoxEnergy(const Rigidbody& body, float size, float g = 9.81f);

}  // namespace ropetest
