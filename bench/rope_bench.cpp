// Rope step cost on the reference scenario: a 20 m rope of N particles of 10 g, one end pinned
// to a fixed point, a 10 kg box (1000:1) pinned at the other, released from horizontal so it
// swings the whole time, real Bullet bodies, 0.02 s steps, at the settings the accuracy tests
// use (4 substeps, 2 sweeps a substep). Each iteration is one fixed step: the rigid bodies step
// untimed, then the rope step (RopeWorld: body table, the solver, the write-back) is timed.
// Also ten such ropes at once, and one whole engine frame for scale.
//
//   taskset -c 5 ./build/rope_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "platform/rope/PinnedRope.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

namespace {
constexpr float kDt = 0.02f;
constexpr float kLength = 20.0f;
constexpr int kSubsteps = 4;

std::string F(float v) { return std::to_string(v); }

// `ropes` pendulums side by side, 3 m apart.
std::string PendulumScene(int ropes) {
    std::string s = R"({"objects": [{"name": "Solver", "components": [{"type": "RopeSolver", "substeps": )" +
                    std::to_string(kSubsteps) + R"(, "distanceIterations": 2}]})";
    for (int r = 0; r < ropes; ++r) {
        float z = 3.0f * static_cast<float>(r);
        s += R"(, {"name": "Anchor)" + std::to_string(r) + R"(", "position": [0, 0, )" + F(z) +
             R"(], "components": [{"type": "RopeCollider"}]})";
        s += R"(, {"name": "Box)" + std::to_string(r) + R"(", "position": [)" + F(kLength) + ", -0.5, " + F(z) +
             R"(], "components": [{"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}, {"type": "RopeCollider"},
                                 {"type": "RopeRigidbody"}]})";
    }
    return s + "]}";
}

// As game code builds a rope: an object at the origin, a two-point blueprint, parented to the
// solver, the filter word written, pinned at both ends.
void BuildRope(Scene& scene, RopeSolver& solver, int particles, Vec3 a, Vec3 b, RopeCollider* start,
               RopeCollider* end) {
    SceneObject& obj = scene.CreateObject("rope");
    Rope& rope = *obj.AddComponent<Rope>();
    PinnedRope definition;
    definition.thickness = 0.1f;
    definition.resolution = static_cast<float>(particles - 1) * 2.0f * definition.thickness / Distance(a, b);
    definition.particleMass = 0.01f;
    definition.endOffset = {0, 0.5f, 0};
    rope.SetBlueprint(definition.Blueprint(a, b));
    obj.GetTransform().SetParent(&solver.Object().GetTransform());
    definition.WriteParticleFilters(rope, solver);
    definition.Pin(rope, start, end);
}

struct World {
    std::filesystem::path dir;
    MemorySettingsStore settings;
    MemoryAnalyticsSink analytics;
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;

    World(int ropes, int particles) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ropehaul-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::ofstream(dir / "Bench.json") << PendulumScene(ropes);
        ProjectSettings project;
        project.startScene = "Bench";
        project.buildList = {"Bench"};
        engine = std::make_unique<Engine>(project, dir.string(), settings, analytics);
        engine->Scenes().LoadNow("Bench");
        scene = engine->ActiveScene();
        auto* solver = scene->FindObject("Solver")->GetComponent<RopeSolver>();
        for (int r = 0; r < ropes; ++r) {
            float z = 3.0f * static_cast<float>(r);
            BuildRope(*scene, *solver, particles, {0, 0, z}, {kLength, 0, z},
                      scene->FindObject("Anchor" + std::to_string(r))->GetComponent<RopeCollider>(),
                      scene->FindObject("Box" + std::to_string(r))->GetComponent<RopeCollider>());
        }
        engine->RunFrame(0.0f);  // OnStart
    }
    ~World() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void Report(benchmark::State& state, int ropes, int particles) {
    // Seconds per step (printed with a unit prefix, e.g. 38u = 38 µs) and particle-substeps a second.
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["particle_substeps"] = benchmark::Counter(static_cast<double>(state.iterations()) * ropes *
                                                                 particles * kSubsteps,
                                                             benchmark::Counter::kIsRate);
}

void RopeSteps(benchmark::State& state, int ropes) {
    const int particles = static_cast<int>(state.range(0));
    World w(ropes, particles);
    PhysicsWorld& physics = w.scene->System<PhysicsWorld>();
    RopeWorld& world = w.scene->System<RopeWorld>();
    for (auto _ : state) {
        physics.OnFixedStep(kDt);
        auto t0 = std::chrono::steady_clock::now();
        world.Step(kDt);
        auto t1 = std::chrono::steady_clock::now();
        physics.OnFixedStepEvents();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    Report(state, ropes, particles);
}

void BM_RopeStep(benchmark::State& state) { RopeSteps(state, 1); }
void BM_TenRopesStep(benchmark::State& state) { RopeSteps(state, 10); }

// One whole engine frame (one fixed step: rigid bodies, ropes, events; the rest of the frame).
void BM_EngineFrame(benchmark::State& state) {
    const int particles = static_cast<int>(state.range(0));
    World w(1, particles);
    for (auto _ : state) w.engine->RunFrame(kDt);
    Report(state, 1, particles);
}
}  // namespace

BENCHMARK(BM_RopeStep)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenRopesStep)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
