// Engine core: loading and starting a large scene, and raising a bus event with many listeners.
//   build/core_bench
#include <benchmark/benchmark.h>

#include <sstream>

#include "common/EventManager.h"
#include "common/Test1.h"
#include "platform/core/Channel.h"
#include "tests/support/TestEngine.h"

namespace {
// `count` objects with three components each, two of them bus listeners.
std::string BigScene(int count) {
    std::ostringstream s;
    s << R"({"objects": [{"name": "Bus", "components": [{"type": "EventManager"}, {"type": "GameStateManager"}]})";
    for (int i = 0; i < count; ++i) {
        s << R"(, {"name": "O)" << i << R"(", "position": [)" << i << R"(, 0, 1], "components": [)"
          << R"({"type": "LevelData", "numOfPuller": 3, "levelText": "L"},)"
          << R"({"type": "Test1"}, {"type": "EventTriggerTest"}]})";
    }
    s << "]}";
    return s.str();
}

void LoadAndStartScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TestEngine t;
    t.WriteScene("Big", BigScene(count));
    for (auto _ : state) {
        state.PauseTiming();
        t.engine().Scenes().UnloadActive();  // tearing the last copy down isn't part of loading
        state.ResumeTiming();
        t.LoadNamed("Big");
        t.RunFrame();  // OnStart for every component and the first update
    }
    state.counters["objects"] = count;
}
BENCHMARK(LoadAndStartScene)->Arg(5000)->Unit(benchmark::kMillisecond);

void RaiseBusEvent(benchmark::State& state) {
    const int listeners = static_cast<int>(state.range(0));
    TestEngine t;
    std::ostringstream s;
    s << R"({"objects": [{"name": "Bus", "components": [{"type": "EventManager"}]})";
    s << "]}";
    t.Load(s.str());
    int calls = 0;
    // Test1 logs on TAPPED_START; these listeners hear TUTORIAL_HIDE and only count.
    for (int i = 0; i < listeners; ++i) {
        VORLA_COMMON::EventManager::StartListening(TUTORIAL_HIDE, Callback::FromFunction([&] { ++calls; }));
    }
    for (auto _ : state) VORLA_COMMON::EventManager::TriggerEvent(TUTORIAL_HIDE);
    benchmark::DoNotOptimize(calls);
    state.counters["listeners"] = listeners;
}
BENCHMARK(RaiseBusEvent)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
