// Presentation: the headless frame cost of a shipped level scene with its full UI (screens,
// progress strip, music, effect templates), the UI work a renderer adds each frame, and mixing
// real samples.
//   build/presentation_bench
#include <benchmark/benchmark.h>

#include "app/Application.h"
#include "common/EventManager.h"
#include "common/SoundManager.h"
#include "common/UIManager.h"
#include "common/VFXManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/TestEngine.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

ProjectSettings LevelProject() { return ProjectSettings::Load(BundledLevelsDir() + "/project.json", "project.json"); }

void LoadLevel(TestEngine& t) {
    t.CopyLevels(BundledLevelsDir());
    t.LoadNamed("_Level0");
    t.RunFrame(kDt);
}

// The start panel waiting for the tap: layout is not computed, music plays on the silent device.
void LevelFrameStartPanel(benchmark::State& state) {
    TestEngine t(LevelProject());
    LoadLevel(t);
    for (auto _ : state) t.RunFrame(kDt);
}
BENCHMARK(LevelFrameStartPanel)->Unit(benchmark::kMicrosecond);

// After the start tap: the prompt pulses and fades (10 s), an effect bursts every second. The
// scene is reloaded (untimed) every 600 frames so the tweens keep running.
void LevelFramePlaying(benchmark::State& state) {
    TestEngine t(LevelProject());
    int frame = 0;
    for (auto _ : state) {
        if (frame % 600 == 0) {
            state.PauseTiming();
            LoadLevel(t);
            VORLA_COMMON::UIManager::Instance.Get()->OnTapStart();
            state.ResumeTiming();
        }
        if (frame % 60 == 0)
            VORLA_COMMON::VFXManager::Instance.Get()->PlayParticle(VORLA_COMMON::SPAWN, {0, 0, 5}, false);
        t.RunFrame(kDt);
        ++frame;
    }
}
BENCHMARK(LevelFramePlaying)->Unit(benchmark::kMicrosecond);

// A touch begins or ends every frame, away from the buttons: each is hit-tested against the UI.
void LevelFrameWithTouches(benchmark::State& state) {
    TestEngine t(LevelProject());
    LoadLevel(t);
    int frame = 0;
    t.engine().onInput = [&] {
        if (frame % 2 == 0) t.engine().Input().TouchBegan(0, {100, 100});
        else t.engine().Input().TouchEnded(0, {100, 100});
    };
    for (auto _ : state) {
        t.RunFrame(kDt);
        ++frame;
    }
}
BENCHMARK(LevelFrameWithTouches)->Unit(benchmark::kMicrosecond);

// What a renderer gathers from the UI each frame: the draw list, every rectangle, every label's
// laid-out lines.
void UiDrawGather(benchmark::State& state) {
    TestEngine t(LevelProject());
    LoadLevel(t);
    VORLA_COMMON::UIManager::Instance.Get()->OnTapStart();
    VORLA_COMMON::EventManager::TriggerEvent(LEVEL_CLEAR);  // the cleared panel: more labels shown
    size_t elements = 0;
    for (auto _ : state) {
        std::vector<UIElement*> list = Canvas::DrawList(t.scene());
        elements = list.size();
        for (UIElement* e : list) {
            benchmark::DoNotOptimize(e->ScreenRect());
            if (auto* label = dynamic_cast<TextLabel*>(e)) benchmark::DoNotOptimize(label->Runs());
        }
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(UiDrawGather)->Unit(benchmark::kMicrosecond);

// Real samples: the music and `voices` overlapping effects mixed into a frame of 44.1 kHz stereo.
class SinkDevice final : public IAudioDevice {
public:
    int SampleRate() const override { return 44100; }
    bool WantsSamples() const override { return true; }
    void Queue(const float* stereo, size_t frames) override { benchmark::DoNotOptimize(stereo[frames]); }
};

void MixFrame(benchmark::State& state) {
    TestEngine t(LevelProject());
    t.engine().SetAudioDevice(std::make_unique<SinkDevice>());
    LoadLevel(t);
    auto* sound = VORLA_COMMON::SoundManager::Instance.Get();
    int frame = 0;
    for (auto _ : state) {
        // Keep `voices` effects sounding: the hit lasts 0.2 s (12 frames).
        if (frame % 12 == 0) {
            for (int i = 0; i < state.range(0); ++i) sound->PlaySfx(sound->hitEnemy);
        }
        t.RunFrame(kDt);
        ++frame;
    }
    state.counters["voices"] = static_cast<double>(state.range(0) + 1);
}
BENCHMARK(MixFrame)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
