#pragma once
// Window: the SDL2 window with its OpenGL 3.3 core context, the one place the game's frames are
// shown. Portrait 720x1280 by default, scaled down to fit the display when it is smaller, and
// resizable: the engine screen keeps its size and aspect and is letterboxed into whatever the
// window becomes (ScreenFit), so recorded touches replay on the same screen.
//
// Without a display there is the offscreen kind: SDL's "offscreen" video driver gives an EGL
// context on Mesa with no X server, for screenshots and render tests. A window of that kind is
// never shown and is exactly the screen's size.
//
// SDL2 stays behind this header (and the input and audio backends): the rest of the program
// never includes SDL.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/ScreenFit.h"
#include "platform/core/Vec2.h"

struct WindowOptions {
    std::string title = "Ropehaul";
    Vec2 screen{720, 1280};
    // A context without a visible window: SDL's offscreen driver unless SDL_VIDEODRIVER names
    // one or `displayDriver` asks for the display's own (a hidden window there).
    bool offscreen = false;
    bool displayDriver = false;
    bool vsync = true;
    bool fullscreen = false;  // the desktop's resolution, no mode change
    // A PNG shown by the window manager for the window (taskbar, switcher); none when empty or
    // unreadable.
    std::string iconPath;
};

struct SDL_Window;

class Window {
public:
    // Whether a window could be shown at all: a display (DISPLAY or WAYLAND_DISPLAY) or a video
    // driver chosen with SDL_VIDEODRIVER.
    static bool DisplayAvailable();
    // Opens the window and makes its GL context current; null and a reason on failure.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Where the engine screen sits in the window now (follows resizes).
    ScreenFit Fit() const;
    void SetScreen(Vec2 screen) { screen_ = screen; }
    // Shows the frame drawn into the default framebuffer (waits for vsync when it is on).
    void Present();
    // Between full screen (the desktop's resolution) and the window it was.
    void ToggleFullscreen();
    bool Fullscreen() const;
    // The window the input backend's events belong to.
    uint32_t Id() const;
    bool VsyncOn() const { return vsync_; }
    // Minimised or hidden: nothing to show, and swaps may not wait for the display.
    bool Idle() const;
    bool Offscreen() const { return offscreen_; }
    // SDL's window and its GL context, for a library that draws into it too (the overlay).
    SDL_Window* Native() const;
    void* GlContext() const;
    // SDL's video driver: "x11", "wayland", "offscreen"...
    const std::string& Driver() const { return driver_; }

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vec2 screen_;
    bool vsync_ = false;
    bool offscreen_ = false;
    std::string driver_;
};
