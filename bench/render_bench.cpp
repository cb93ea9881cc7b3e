// Drawing a level: ten ropes from posts holding back a crate that a steady force pulls away
// (the ropes taut, the crate a rigid body they hold), the ground, the posts and the crate, and
// the first level's managers and UI canvas (its start panel over the scene), at 720x1280 on whatever OpenGL the machine has (Mesa's
// llvmpipe software renderer offscreen in CI: SDL_VIDEODRIVER=offscreen). Reports what a frame
// costs in simulation (Engine::RunFrame without drawing), in gathering the scene into draw
// lists, in drawing them (waiting for the GPU to finish) and the whole frame, with draw calls
// and triangles a frame.
//   SDL_VIDEODRIVER=offscreen build/render_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/render/SceneRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"
#include "platform/runtime/Window.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr int kRopes = 10;
constexpr float kPi = 3.14159265f;

// The crate at (0, 1.5, 12); posts on a half circle of radius 11 in front of the camera's side.
Vec3 PostTop(int i) {
    float a = kPi * (0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(kRopes - 1));
    return {11.0f * std::cos(a), 2.5f, 12.0f - 11.0f * std::sin(a)};
}

std::string TenRopeScene() {
    std::ostringstream s;
    s << R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 26, -12], "rotation": [52, 0, 0],
       "components": [{"type": "Camera"}]},
      {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 14], "scale": [60, 1, 100],
       "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.42, 0.68, 0.33, 1]}, {"type": "BoxCollider"}]},
      {"name": "Crate", "tag": "MainObject", "position": [0, 1.5, 12], "scale": [3, 3, 3],
       "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.8, 0.5, 0.25, 1]}, {"type": "BoxCollider"},
                      {"type": "Rigidbody", "mass": 20}, {"type": "ConstantForce", "force": [0, 0, 150]},
                      {"type": "RopeCollider"}]})";
    for (int i = 0; i < kRopes; ++i) {
        Vec3 p = PostTop(i);
        s << R"(, {"name": "Post)" << i << R"(", "position": [)" << p.x << ", 1.25, " << p.z << R"(], "scale": [0.5, 1.25, 0.5],
       "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.45, 0.3, 0.2, 1]}, {"type": "BoxCollider"},
                      {"type": "RopeCollider"}]})";
    }
    s << R"(, {"name": "Solver", "components": [{"type": "RopeSolver"}], "children": [)";
    for (int i = 0; i < kRopes; ++i) {
        Vec3 a = PostTop(i), b{0, 2.0f, 12};
        Vec3 mid = (a + b) * 0.5f + Vec3{0, -1.0f, 0};  // a little slack: the rope sags
        s << (i ? "," : "") << R"({"name": "Rope)" << i << R"(", "components": [
          {"type": "Rope", "material": [0.2, 0.85, 0.3, 1], "blueprint": {"resolution": 1, "thickness": 0.12,
           "pooledParticles": 20, "path": [{"position": [)" << a.x << ", " << a.y << ", " << a.z << R"(]},
             {"position": [)" << mid.x << ", " << mid.y << ", " << mid.z << R"(]},
             {"position": [)" << b.x << ", " << b.y << ", " << b.z << R"(]}]}},
          {"type": "RopeTubeRenderer", "thicknessScale": 1.4}]})";
    }
    s << "]}";
    // The level's own managers, screens and sound.
    Json level = Json::parse(ReadTextFile(std::string(ROPEHAUL_SOURCE_DIR) + "/levels/_Level0.json"));
    for (const Json& o : level["objects"]) s << ", " << o.dump();
    s << "]";
    if (level.contains("templates")) s << R"(, "templates": )" << level["templates"].dump();
    s << "}";
    return s.str();
}

// Pins each rope's ends to its post and the crate where they are now.
void PinRopes(Scene& scene) {
    auto* crate = scene.FindObject("Crate")->GetComponent<RopeCollider>();
    for (int i = 0; i < kRopes; ++i) {
        Rope* rope = scene.FindObject("Solver/Rope" + std::to_string(i))->GetComponent<Rope>();
        auto* post = scene.FindObject("Post" + std::to_string(i))->GetComponent<RopeCollider>();
        const auto& idx = rope->SolverIndices();
        const auto& pos = rope->Solver()->Particles().positions;
        int first = idx[0], last = idx[static_cast<size_t>(rope->ActiveParticleCount() - 1)];
        RopePinBatch batch;
        batch.AddConstraint(first, post, post->GetTransform().InverseTransformPoint(pos[static_cast<size_t>(first)]), {},
                            0, 0, INFINITY);
        batch.AddConstraint(last, crate, crate->GetTransform().InverseTransformPoint(pos[static_cast<size_t>(last)]), {},
                            0, 0, INFINITY);
        batch.SetActiveConstraintCount(2);
        rope->PinConstraints().AddBatch(std::move(batch));
    }
}

struct Fixture {
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    TestEngine t;
    Scene* scene = nullptr;
    Fixture() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string why;
        WindowOptions options;
        options.offscreen = true;
        window = Window::Open(options, why);
        if (window) renderer = SceneRenderer::Create(why);
        t.engine().SetScreenSize({720, 1280});
        scene = &t.Load(TenRopeScene());
        t.RunFrame();
        PinRopes(*scene);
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

void Simulate(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) f.t.engine().RunFrame(1.0f / 60.0f);
}

void Gather(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.renderer) return state.SkipWithError("no OpenGL context");
    for (auto _ : state) f.renderer->Collect(*f.scene, {720, 1280});
}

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

}  // namespace

BENCHMARK(Simulate)->Unit(benchmark::kMillisecond);
BENCHMARK(Gather)->Unit(benchmark::kMillisecond);
// llvmpipe draws on worker threads: wall time is the frame's cost.
BENCHMARK(Draw)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
