#pragma once
// An offscreen OpenGL context for render tests (SDL's offscreen driver: EGL on Mesa, no X
// server). Tests skip with the reason when the machine has none.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/runtime/Window.h"

struct GlTestContext {
    std::unique_ptr<Window> window;
    std::string why;
    explicit GlTestContext(Vec2 screen = {720, 1280}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.screen = screen;
        options.offscreen = true;
        window = Window::Open(options, why);
    }
    bool Ok() const { return window != nullptr; }
    std::string SkipMessage() const { return "no OpenGL 3.3 context can be had here (" + why + ")"; }
};
