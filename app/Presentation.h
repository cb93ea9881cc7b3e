#pragma once
// Presentation: the window side of a run — the window with its GL context, the scene renderer,
// the SDL input backend and the sound device. A windowed run opens all of it; a headless run
// opens at most an offscreen GL context, for --screenshot. Nothing here changes the simulation:
// input reaches the engine only as the events Poll returns, which is also what is recorded.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/input/InputScript.h"
#include "platform/render/OffscreenTarget.h"

class DebugOverlay;
class Engine;
class LiveReload;
class Scene;
class Window;
class SceneRenderer;
class SdlInputBackend;

class Presentation {
public:
    Presentation();
    ~Presentation();

    // A shown window at the start of a windowed run (full screen if asked; F11 and Alt+Enter
    // toggle it); false with a reason when none can be had.
    bool OpenWindow(Vec2 screen, bool fullscreen, std::string& error);
    // A GL context without a window (headless screenshots).
    bool OpenOffscreen(Vec2 screen, std::string& error);

    bool HasWindow() const { return input_ != nullptr; }
    bool HasRenderer() const { return renderer_ != nullptr; }
    bool VsyncOn() const;
    // A window someone looks at (not SDL's offscreen driver): worth pacing to the display rate.
    bool Shown() const;
    // A shown window that is minimised now.
    bool Idle() const;
    const std::string& RendererDescription() const;

    // The debug drawing's categories (DebugDrawing), in the window and in captures. In the
    // window F2 to F6 toggle colliders, triggers, contacts, rays and ropes.
    void SetDebugDrawing(unsigned categories);
    // The designer's overlay (DebugOverlay) shown or hidden; F1 toggles it. Without one in the
    // build, or without a window, nothing.
    void ShowOverlay(bool shown);
    // The session's live reload, which the overlay shows and switches.
    void SetLiveReload(LiveReload* reload);
    // A message across the top of the window and of captures (a reload's load error); empty
    // for none.
    void SetBanner(const std::string& text);

    // This frame's input events (window only; empty otherwise), the overlay's pause, step and
    // time-scale requests last.
    std::vector<ScriptEvent> PollInput(int64_t frame);
    bool QuitRequested() const;
    // Draws the scene into the window, and the overlay over it.
    void Render(Engine& engine, Scene& scene);
    void Present();
    // The scene as a picture of `screen` pixels.
    PixelImage Capture(Scene& scene, Vec2 screen, std::string& error);

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<SdlInputBackend> input_;
    std::unique_ptr<DebugOverlay> overlay_;
};
