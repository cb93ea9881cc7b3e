// Rigid-body step cost: N dynamic boxes dropped in a loose grid onto a ground box, stepped at
// the game's fixed step (0.02 s). Reports microseconds per fixed step (the whole PhysicsWorld
// step: sync, Bullet, write-back, trigger and contact detection) averaged over the first 4 s,
// while the boxes fall, land, stack and settle.
//
//   ./build/physics_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

namespace {
std::string BoxesScene(int count) {
    std::string s = R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200],
                        "components": [{"type": "BoxCollider"}]})";
    int side = 1;
    while (side * side * 4 < count) ++side;  // four layers of side × side boxes
    for (int i = 0; i < count; ++i) {
        int layer = i / (side * side), cell = i % (side * side);
        float x = 1.5f * static_cast<float>(cell % side - side / 2) + 0.1f * static_cast<float>(layer);
        float z = 1.5f * static_cast<float>(cell / side - side / 2);
        float y = 1.0f + 1.2f * static_cast<float>(layer);
        s += R"(, {"name": "B)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
             std::to_string(y) + ", " + std::to_string(z) + R"(], "rotation": [0, )" + std::to_string((i * 37) % 90) +
             R"(, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
    }
    return s + "]}";
}

struct World {
    std::filesystem::path dir;
    MemorySettingsStore settings;
    MemoryAnalyticsSink analytics;
    std::unique_ptr<Engine> engine;

    explicit World(int count) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ropehaul-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::ofstream(dir / "Bench.json") << BoxesScene(count);
        ProjectSettings project;
        project.startScene = "Bench";
        project.buildList = {"Bench"};
        engine = std::make_unique<Engine>(project, dir.string(), settings, analytics);
        engine->Scenes().LoadNow("Bench");
        engine->RunFrame(0.0f);  // OnStart
    }
    ~World() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_BoxesSettling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    constexpr int kSteps = 200;  // 4 s of game time
    for (auto _ : state) {
        state.PauseTiming();
        World w(count);
        PhysicsWorld& physics = w.engine->ActiveScene()->System<PhysicsWorld>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) physics.OnFixedStep(0.02f);
        benchmark::DoNotOptimize(physics.StepCount());
        state.PauseTiming();
        w.engine.reset();  // teardown is not part of the step cost
        state.ResumeTiming();
    }
    // Seconds per fixed step (printed with a unit prefix, e.g. 512u = 512 µs).
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK(BM_BoxesSettling)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
