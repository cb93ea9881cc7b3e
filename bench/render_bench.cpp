// Drawing a level: the first level being played (_Level0 after its start: the ground, goal,
// rock, crate, camera, managers and screens) with ten ropes added, from posts on a half
// circle to the crate, at 720x1280 on whatever OpenGL the machine has (Mesa's llvmpipe software
// renderer offscreen in CI: SDL_VIDEODRIVER=offscreen). Reports what a frame costs in
// simulation (Engine::RunFrame without drawing), in gathering the scene into draw lists, in
// drawing them (waiting for the GPU to finish) and the whole frame, with draw calls and
// triangles a frame.
//   SDL_VIDEODRIVER=offscreen build/render_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/Application.h"
#include "app/ScriptTargets.h"
#include "platform/render/SceneRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"
#include "platform/runtime/Window.h"
#include "platform/services/SplineFollower.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr int kRopes = 10;
constexpr float kPi = 3.14159265f;

// Posts on a half circle of radius 12 on the camera's side of the crate (at z = 34).
const Vec3 kCrate{0, 2.0f, 34};
Vec3 PostTop(int i) {
    float a = kPi * (0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(kRopes - 1));
    return {12.0f * std::cos(a), 2.5f, kCrate.z - 12.0f * std::sin(a)};
}

std::string TenRopeScene() {
    Json level = Json::parse(ReadTextFile(BundledLevelsDir() + "/_Level0.json"));
    Json& objects = level["objects"];
    for (int i = 0; i < kRopes; ++i) {
        Vec3 p = PostTop(i);
        objects.push_back(Json::parse(R"({"name": "Post)" + std::to_string(i) + R"(", "scale": [0.6, 1.25, 0.6],
            "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.45, 0.3, 0.2, 1]},
                           {"type": "BoxCollider"}, {"type": "RopeCollider"}]})"));
        objects.back()["position"] = {p.x, 1.25f, p.z};
    }
    Json solver = Json::parse(R"({"name": "Solver", "components": [{"type": "RopeSolver"}], "children": []})");
    for (int i = 0; i < kRopes; ++i) {
        Vec3 a = PostTop(i), b = kCrate;
        Json rope = Json::parse(R"({"components": [
            {"type": "Rope", "material": [0.2, 0.85, 0.3, 1], "blueprint": {"resolution": 1, "thickness": 0.12,
             "pooledParticles": 20, "path": []}},
            {"type": "RopeTubeRenderer", "thicknessScale": 1.4}]})");
        rope["name"] = "Rope" + std::to_string(i);
        rope["components"][0]["blueprint"]["path"] = {{{"position", {a.x, a.y, a.z}}}, {{"position", {b.x, b.y, b.z}}}};
        solver["children"].push_back(rope);
    }
    objects.push_back(solver);
    return level.dump();
}

// Pins each rope's ends to its post and the crate where they are now.
void PinRopes(Scene& scene) {
    auto* crate = scene.FindObject("CrateBody")->GetComponent<RopeCollider>();
    for (int i = 0; i < kRopes; ++i) {
        Rope* rope = scene.FindObject("Solver/Rope" + std::to_string(i))->GetComponent<Rope>();
        auto* post = scene.FindObject("Post" + std::to_string(i))->GetComponent<RopeCollider>();
        const auto& idx = rope->SolverIndices();
        const auto& pos = rope->Solver()->Particles().positions;
        int first = idx[0], last = idx[static_cast<size_t>(rope->ActiveParticleCount() - 1)];
        RopePinBatch batch;
        batch.AddConstraint(first, post, post->GetTransform().InverseTransformPoint(pos[static_cast<size_t>(first)]),
                            {}, 0, 0, INFINITY);
        batch.AddConstraint(last, crate, crate->GetTransform().InverseTransformPoint(pos[static_cast<size_t>(last)]),
                            {}, 0, 0, INFINITY);
        batch.SetActiveConstraintCount(2);
        rope->PinConstraints().AddBatch(std::move(batch));
    }
}

// The bundled project (layers, build list) with the shared level pieces next to the scene.
ProjectSettings BundledProject() { return ProjectSettings::Load(BundledLevelsDir() + "/project.json", "project.json"); }

// A window (offscreen), its renderer and an engine on the bundled levels, at 720x1280.
struct RenderRig {
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    TestEngine t{BundledProject()};
    RenderRig() {
        t.CopyLevels(BundledLevelsDir());
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string why;
        WindowOptions options;
        options.offscreen = true;
        window = Window::Open(options, why);
        if (window) renderer = SceneRenderer::Create(why);
        t.engine().SetScreenSize({720, 1280});
    }
    // Playing: taps the start button, so the main panel shows and the game is active.
    void Start(Scene& scene) {
        Vec2 start = UiElementCenterForScript(scene, "StartButton").value_or(Vec2{360, 460});
        int frame = 0;
        t.engine().onInput = [&] {
            if (frame == 0) t.engine().Input().TouchBegan(0, start);
            if (frame == 1) t.engine().Input().TouchEnded(0, start);
            ++frame;
        };
        t.RunFrames(2);
        t.engine().onInput = nullptr;
    }
};

struct Fixture : RenderRig {
    Scene* scene = nullptr;
    Fixture() {
        scene = &t.Load(TenRopeScene());
        t.RunFrame();
        PinRopes(*scene);
        Start(*scene);
        t.RunFrames(60);  // let the ropes settle into their sag
        if (const char* shot = std::getenv("RENDER_BENCH_SHOT"); shot && renderer) {
            std::string error;
            WritePng(shot, renderer->Capture(*scene, {720, 1280}, error), error);
        }
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void Report(benchmark::State& state, SceneRenderer& r) {
    state.counters["drawCalls"] = r.LastStats().drawCalls;
    state.counters["triangles"] = r.LastStats().triangles;
}

template <class F, F& (*Get)()>
void SimulateOf(benchmark::State& state) {
    F& f = Get();
    for (auto _ : state) f.t.engine().RunFrame(1.0f / 60.0f);
}

template <class F, F& (*Get)()>
void GatherOf(benchmark::State& state) {
    F& f = Get();
    if (!f.renderer) return state.SkipWithError("no OpenGL context");
    for (auto _ : state) f.renderer->Collect(*f.scene, {720, 1280});
}

void Simulate(benchmark::State& state) { SimulateOf<Fixture, Shared>(state); }
void Gather(benchmark::State& state) { GatherOf<Fixture, Shared>(state); }

// Arg: multisampling (4: screenshots; a window gets what the display offers).
void Draw(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.renderer) return state.SkipWithError("no OpenGL context");
    std::string error;
    auto target = OffscreenTarget::Create(720, 1280, error, static_cast<int>(state.range(0)));
    if (!target) return state.SkipWithError(error.c_str());
    f.renderer->Collect(*f.scene, {720, 1280});
    for (auto _ : state) {
        f.renderer->Draw(target->Bind());
        f.renderer->Finish();
    }
    Report(state, *f.renderer);
}

void WholeFrame(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.renderer) return state.SkipWithError("no OpenGL context");
    std::string error;
    auto target = OffscreenTarget::Create(720, 1280, error, static_cast<int>(state.range(0)));
    if (!target) return state.SkipWithError(error.c_str());
    f.t.engine().onRender = [&](Scene& s) {
        f.renderer->Collect(s, {720, 1280});
        f.renderer->Draw(target->Bind());
        f.renderer->Finish();
    };
    for (auto _ : state) f.t.engine().RunFrame(1.0f / 60.0f);
    f.t.engine().onRender = nullptr;
    Report(state, *f.renderer);
}

// The train level (_Level4) in play with its engine running round the loop: what the track
// (its rails and sleepers, kept as one mesh) and the moving engine add to a frame.
struct TrainFixture : RenderRig {
    Scene* scene = nullptr;
    TrainFixture() {
        scene = &t.LoadNamed("_Level4");
        t.RunFrame();
        Start(*scene);
        scene->FindObject("TrainEngine")->GetComponent<SplineFollower>()->followSpeed = 26.0f;
        t.RunFrames(60);
    }
};

TrainFixture& SharedTrain() {
    static TrainFixture f;
    return f;
}

void TrainLevelSimulate(benchmark::State& state) { SimulateOf<TrainFixture, SharedTrain>(state); }
void TrainLevelGather(benchmark::State& state) { GatherOf<TrainFixture, SharedTrain>(state); }

}  // namespace

BENCHMARK(Simulate)->Unit(benchmark::kMillisecond);
BENCHMARK(Gather)->Unit(benchmark::kMillisecond);
BENCHMARK(TrainLevelSimulate)->Unit(benchmark::kMillisecond);
BENCHMARK(TrainLevelGather)->Unit(benchmark::kMillisecond);
// llvmpipe draws on worker threads: wall time is the frame's cost.
BENCHMARK(Draw)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
