/*
 * Turns one real frame time into one pass over the active scene. The real time is clamped and
 * scaled into game time, and the step clock converts that into a whole number of physics steps.
 * Code called during the pass reads its times from the shared time_, whose deltaTime changes
 * meaning inside the fixed steps. Replacing the scene waits until the pass is over.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/input/PointerPresses.h"
#include "platform/scene/Scene.h"

Engine::Engine(ProjectSettings project, std::string levelsDir, ISettingsStore& settings, IAnalyticsSink& analytics)
    : project_(std::move(project)),
      scenes_(*this, std::move(levelsDir)),
      clock_(project_.fixedTimeStep,
             std::max(1, static_cast<int>(std::ceil(project_.maxDeltaTime / project_.fixedTimeStep)))),
      settings_(settings),
      analytics_(analytics) {
    time_.fixedDeltaTime = project_.fixedTimeStep;
    // Every scene answers presses on colliders seen from its main camera.
    scenes_.setUpScene = [](Scene& scene) { scene.System<PointerPresses>(); };
}

// Unloads while every member is still alive; left to member destruction, audio_ and clock_ would
// go before scenes_.
Engine::~Engine() { scenes_.UnloadActive(); }

void Engine::SetAudioDevice(std::unique_ptr<IAudioDevice> device) {
    // audio_ is never left null, because Audio() dereferences it unchecked. The previous device is
    // destroyed here, so references to it end.
    audio_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

namespace {
using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

void Engine::RunFrame(float dt) {
    const auto frameStart = Clock::now();
    // Gathered apart and kept at the end, so what renders this frame sees the last whole frame.
    FrameTimings timings;
    const bool runGame = playback_.BeginFrame();
    float unscaled = std::clamp(dt, 0.0f, project_.maxDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    // A negative timeScale counts as 0, so game time never runs backwards. The scale applies after
    // the clamp: 0.25 at scale 2 gives 0.5.
    time_.deltaTime = runGame ? unscaled * std::max(0.0f, time_.timeScale) : 0.0f;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;

    input_.BeginFrame();
    if (onInput) onInput();
    input_.EndInputPhase();

    if (Scene* scene = ActiveScene()) {
        scene->ForEachSystem([&](SceneSystem& s) {
            if (runGame || s.RunsWhilePaused()) s.OnInput();
        });
        auto phaseStart = Clock::now();
        if (runGame) {
            scene->RunPendingStarts();

            int steps = clock_.Advance(time_.deltaTime);
            const float frameDelta = time_.deltaTime;
            auto stepsStart = Clock::now();
            for (int i = 0; i < steps; ++i) {
                time_.inFixedStep = true;
                // Code that reads deltaTime during a step gets the step's length; the frame's own
                // value is put back after each step.
                time_.deltaTime = time_.fixedDeltaTime;
                scene->RunFixedUpdate();
                scene->ForEachSystem([&](SceneSystem& s) { s.OnFixedStep(time_.fixedDeltaTime); });
                // A second pass, so every system has stepped before the first one delivers events.
                scene->ForEachSystem([](SceneSystem& s) { s.OnFixedStepEvents(); });
                time_.inFixedStep = false;
                time_.deltaTime = frameDelta;
            }
            timings.steps = steps;
            timings.fixedSteps = MillisecondsSince(stepsStart);

            scene->RunUpdate();
            scene->Routines().ResumeDue();
            scene->RunLateUpdate();
        } else {
            scene->RunPausedUpdate();
        }
        timings.update = MillisecondsSince(phaseStart) - timings.fixedSteps;
        const auto renderStart = Clock::now();
        scene->ForEachSystem([&](SceneSystem& s) { s.OnPreRender(time_.deltaTime); });
        if (onRender) onRender(*scene);
        timings.render = MillisecondsSince(renderStart);
        if (runGame) scene->Routines().ResumeEndOfFrame();
        scene->FlushDestroys();
    }
    try {
        // Outside the scene block, so a pending load is also applied when no scene is active, and
        // nothing below uses the old scene pointer.
        scenes_.ApplyPendingLoad();
    } catch (...) {
        // The frame is over even when the scene it loads is bad: a caller that carries on (a
        // live reload showing the error) runs the next frame under the next number.
        ++time_.frameCount;
        throw;
    }
    ++time_.frameCount;
    timings.total = MillisecondsSince(frameStart);
    timings_ = timings;
}
