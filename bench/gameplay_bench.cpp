// The core loop headless: one 1/60 s frame of a shipped level with ten active ropes, and a whole
// level played from its solution script.
//   build/gameplay_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/Application.h"
#include "common/EventManager.h"
#include "gameplay/LevelData.h"
#include "platform/core/Log.h"
#include "platform/scene/ProjectSettings.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
const std::string kLevels = std::string(ROPEHAUL_SOURCE_DIR) + "/levels";

void FrameWithTenRopes(benchmark::State& state) {
    TestEngine t(ProjectSettings::Load(kLevels + "/project.json", "project.json"));
    t.CopyLevels(kLevels);
    t.LoadNamed("_Level1");
    t.RunFrame();
    VORLA_COMMON::EventManager::TriggerEvent(TAPPED_START);
    LevelData* level = LevelData::Instance.Get();
    level->numOfPuller = 10;
    level->ropeTearValue = level->ropeTearValueIfMoreThanOneAttached = 100;  // keep all ten ropes
    for (int i = 0; i < 10; ++i) {
        level->CreatePuller({-13.5f + 3.0f * static_cast<float>(i), 0, -8});
        t.RunFrame();
    }
    t.RunFrames(60);
    for (auto _ : state) t.RunFrame(1.0f / 60.0f);
    state.counters["ropes"] = 10;
}
BENCHMARK(FrameWithTenRopes)->Unit(benchmark::kMicrosecond);

// Wall time of a whole solution replay against the game time it covers.
void Level1SolutionReplay(benchmark::State& state) {
    TempDir data;
    double realSeconds = 0, gameSeconds = 0;
    for (auto _ : state) {
        std::ostringstream out;
        Log::SetQuiet(true);
        auto start = std::chrono::steady_clock::now();
        RunApplication({"--headless", "--scene", "_Level1", "--input", kLevels + "/solutions/_Level1.win.jsonl",
                        "--until", "end", "--data-dir", data.Path()},
                       out);
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Log::SetQuiet(false);
        auto at = out.str().find("at frame ");
        gameSeconds += at == std::string::npos ? 0 : std::stod(out.str().substr(at + 9)) / 60.0;
    }
    state.counters["xRealTime"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
}
BENCHMARK(Level1SolutionReplay)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
