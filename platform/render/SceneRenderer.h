#pragma once
// SceneRenderer: draws the active scene with OpenGL — into the window's letterboxed viewport
// each frame, or into an offscreen target at the screen's own size for a screenshot. Gathering
// (SceneCollector) and drawing (GlRenderer) are timed apart for the benchmarks.
#include <memory>
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RenderList.h"
#include "platform/render/SceneCollector.h"

class Scene;
struct ScreenFit;

class SceneRenderer {
public:
    // Needs a current OpenGL 3.3 core context.
    static std::unique_ptr<SceneRenderer> Create(std::string& error);
    ~SceneRenderer();

    // Clears the whole window (the bars black) and draws the scene into the screen's rectangle.
    // At most one frame is in flight: it first waits until the GPU has finished the frame
    // before, so without vsync (or on a software renderer) frames don't queue up behind the
    // loop and input never lags more than a frame.
    void RenderToWindow(Scene& scene, const ScreenFit& fit);
    // Draws the scene at `screenSize` pixels offscreen and reads it back; empty image and a
    // reason in `error` when the target can't be made.
    PixelImage Capture(Scene& scene, Vec2 screenSize, std::string& error);

    // The two halves of a frame, for benchmarks and tests.
    void Collect(Scene& scene, Vec2 screenSize) { collector_.Collect(scene, screenSize, list_); }
    void Draw(const FrameViewport& viewport) { gl_->Render(list_, viewport); }
    // Waits until the GPU has finished what was drawn (timing).
    void Finish();
    const RenderList& List() const { return list_; }
    DebugDrawing& Debug() { return collector_.debug; }
    // A message across the top of every frame and capture while not empty.
    void SetBanner(std::string text) { collector_.banner = std::move(text); }
    const RenderStats& LastStats() const { return gl_->LastStats(); }
    const std::string& Description() const { return gl_->Description(); }

private:
    SceneRenderer() = default;
    void WaitForLastFrame();
    std::unique_ptr<GlRenderer> gl_;
    SceneCollector collector_;
    RenderList list_;
    std::unique_ptr<OffscreenTarget> target_;
    int targetWidth_ = 0, targetHeight_ = 0;
    void* lastFrameFence_ = nullptr;  // GLsync of the last window frame
};
