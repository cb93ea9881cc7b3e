#include "platform/runtime/Engine.h"

#include <algorithm>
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

Engine::~Engine() { scenes_.UnloadActive(); }

void Engine::SetAudioDevice(std::unique_ptr<IAudioDevice> device) {
    audio_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

void Engine::RunFrame(float dt) {
    float unscaled = std::clamp(dt, 0.0f, project_.maxDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * std::max(0.0f, time_.timeScale);
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;

    input_.BeginFrame();
    if (onInput) onInput();
    input_.EndInputPhase();

    if (Scene* scene = ActiveScene()) {
        scene->ForEachSystem([](SceneSystem& s) { s.OnInput(); });
        scene->RunPendingStarts();

        int steps = clock_.Advance(time_.deltaTime);
        const float frameDelta = time_.deltaTime;
        for (int i = 0; i < steps; ++i) {
            time_.inFixedStep = true;
            time_.deltaTime = time_.fixedDeltaTime;
            scene->RunFixedUpdate();
            scene->ForEachSystem([&](SceneSystem& s) { s.OnFixedStep(time_.fixedDeltaTime); });
            scene->ForEachSystem([](SceneSystem& s) { s.OnFixedStepEvents(); });
            time_.inFixedStep = false;
            time_.deltaTime = frameDelta;
        }

        scene->RunUpdate();
        scene->Routines().ResumeDue();
        scene->RunLateUpdate();
        scene->ForEachSystem([&](SceneSystem& s) { s.OnPreRender(time_.deltaTime); });
        if (onRender) onRender(*scene);
        scene->Routines().ResumeEndOfFrame();
        scene->FlushDestroys();
    }
    scenes_.ApplyPendingLoad();
    ++time_.frameCount;
}
