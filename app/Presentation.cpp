/*
 * Builds either the full window set (window, renderer, input backend, overlay) or just an
 * offscreen context with its renderer, then passes calls on to the parts that exist. A set input_
 * is what marks a windowed run: polling, drawing and presenting do nothing without it, while
 * Capture needs only the renderer. Banner, overlay and debug settings made before a successful
 * open are dropped, not kept for later. In a frame, PollInput comes first, then Render, then
 * Present.
 */
#include "app/Presentation.h"

#include "app/DebugOverlay.h"

#include "platform/assets/AssetPaths.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/runtime/Window.h"

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// destroying those members needs the complete types.
Presentation::Presentation() = default;

Presentation::~Presentation() {
    // The renderer's and the overlay's GL objects go before their context.
    overlay_.reset();
    input_.reset();
    renderer_.reset();
    window_.reset();
}

bool Presentation::OpenWindow(Vec2 screen, bool fullscreen, std::string& error) {
    WindowOptions options;
    options.screen = screen;
    options.fullscreen = fullscreen;
    options.iconPath = AssetPath("icons", "ropehaul-128.png");
    window_ = Window::Open(options, error);
    if (!window_) return false;
    renderer_ = SceneRenderer::Create(error);
    if (!renderer_) {
        // The window goes too, so a failed open leaves nothing half built.
        window_.reset();
        return false;
    }
    input_ = std::make_unique<SdlInputBackend>();
    overlay_ = DebugOverlay::Create(*window_);
    // The filter captures `this`, which holds because a Presentation can be neither copied nor
    // moved.
    if (overlay_) input_->eventFilter = [this](const SDL_Event& event) { return overlay_->HandleEvent(event); };
    return true;
}

bool Presentation::OpenOffscreen(Vec2 screen, std::string& error) {
    WindowOptions options;
    options.screen = screen;
    options.offscreen = true;
    window_ = Window::Open(options, error);
    if (!window_ && Window::DisplayAvailable()) {
        // No EGL offscreen here (some proprietary drivers): a hidden window on the display.
        std::string second;
        // The retry writes its reason to `second`, so the first one survives and a double failure
        // reports both. After a successful retry `error` still holds the first reason, so it means
        // something only when false is returned.
        options.displayDriver = true;
        window_ = Window::Open(options, second);
        if (!window_) error += "; hidden window: " + second;
    }
    if (!window_) return false;
    renderer_ = SceneRenderer::Create(error);
    if (!renderer_) {
        window_.reset();
        return false;
    }
    return true;
}

bool Presentation::VsyncOn() const { return window_ && window_->VsyncOn(); }
// input_ is set only after the window and renderer exist, so testing it also covers window_.
bool Presentation::Shown() const { return input_ && !window_->Offscreen(); }
bool Presentation::Idle() const { return Shown() && window_->Idle(); }

const std::string& Presentation::RendererDescription() const {
    static const std::string none = "none";
    return renderer_ ? renderer_->Description() : none;
}

std::vector<ScriptEvent> Presentation::PollInput(int64_t frame) {
    if (!input_) return {};
    std::vector<ScriptEvent> events = input_->Poll(frame, window_->Fit(), window_->Id());
    if (input_->TakeFullscreenToggle()) window_->ToggleFullscreen();
    for (int key : input_->TakeToolKeys()) {
        if (key == 1 && overlay_) overlay_->visible = !overlay_->visible;
        // Keys 2 to 6 become category bits 0 to 4: key 2 toggles 1u << 0 = 1, key 6 toggles 1u <<
        // 4 = 16.
        if (key >= 2 && key <= 6) renderer_->Debug().Toggle(static_cast<DebugDrawing::Category>(1u << (key - 2)));
    }
    if (overlay_) {
        for (ScriptEvent& e : overlay_->TakePlaybackEvents(frame)) events.push_back(std::move(e));
    }
    return events;
}

void Presentation::ShowOverlay(bool shown) {
    if (overlay_) overlay_->visible = shown;
}

void Presentation::SetLiveReload(LiveReload* reload) {
    if (overlay_) overlay_->liveReload = reload;
}

void Presentation::SetBanner(const std::string& text) {
    if (renderer_) renderer_->SetBanner(text);
}

void Presentation::SetDebugDrawing(unsigned categories) {
    if (renderer_) renderer_->Debug().categories = categories;
}

bool Presentation::QuitRequested() const { return input_ && input_->QuitRequested(); }

void Presentation::Render(Engine& engine, Scene& scene) {
    if (!input_ || !renderer_) return;
    renderer_->RenderToWindow(scene, window_->Fit());
    if (overlay_) overlay_->Draw(engine, window_->Fit(), renderer_->Debug());
}

void Presentation::Present() {
    if (input_) window_->Present();
}

// Works in windowed and offscreen runs alike, as it asks for no input backend.
PixelImage Presentation::Capture(Scene& scene, Vec2 screen, std::string& error) {
    if (!renderer_) {
        error = "no OpenGL context";
        return {};
    }
    return renderer_->Capture(scene, screen, error);
}
