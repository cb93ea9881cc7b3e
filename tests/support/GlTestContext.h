#pragma once
// An offscreen OpenGL context for render tests (SDL's offscreen driver: EGL on Mesa, no X
// server). Tests skip with the reason when the machine has none.
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/runtime/Window.h"

struct GlTestContext {
    std::unique_ptr<Window> window;
    std::string why;
    explicit GlTestContext(Vec2 screen = {720, 1280}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);  // llvmpipe: leave the other cores to parallel tests
        KeepDriverLoaded();
        WindowOptions options;
        options.screen = screen;
        options.offscreen = true;
        window = Window::Open(options, why);
    }
    bool Ok() const { return window != nullptr; }
    // The GL driver stays loaded until the process ends, so leak reports from inside it can
    // name their library (and be suppressed) instead of an unloaded module.
    static void KeepDriverLoaded() {
        static bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)held;
    }
    std::string SkipMessage() const { return "no OpenGL 3.3 context can be had here (" + why + ")"; }
};
