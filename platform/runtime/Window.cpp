/*
 * Opens an SDL window with an OpenGL context and answers questions about its size and state. Open
 * starts the video subsystem, picks a size, tries for a context with and then without
 * multisampling, and sets the swap interval. What it acquires is held by Impl, so an early return
 * releases it just as closing the window does.
 */
#include "platform/runtime/Window.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Released in reverse order of creation: context, window, then the video subsystem. Open creates
// an Impl only after the subsystem has started, so each quit matches one successful init.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {
// A variable set to an empty string counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL reads these attributes when it creates the window and context, so this must run before both.
// The reset clears what an earlier attempt asked for.
void RequestContext(int samples) {
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0; Emscripten's EGL refuses a desktop core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}
void SetIcon(SDL_Window* window, const std::string& path) {
    if (path.empty()) return;
    int w = 0, h = 0, channels = 0;
    // The flip flag is global to stb_image, so it is set here to keep the icon's first row at the
    // top.
    stbi_set_flip_vertically_on_load(0);
    // Asking for 4 channels gives RGBA whatever the file holds, which the w * 4 row length below
    // relies on.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return;
    // The surface borrows the pixels without copying them, so they are freed only after the
    // surface is gone. SDL keeps its own copy of the icon.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}
}  // namespace

bool Window::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // a page always has its canvas
#else
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
#endif
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // Offscreen: SDL's own offscreen driver unless the caller chose one with SDL_VIDEODRIVER.
    const bool forceOffscreenDriver = options.offscreen && !options.displayDriver && !EnvSet("SDL_VIDEODRIVER");
    if (forceOffscreenDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a touch, not also the mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Reset before the result is checked, so the forced driver doesn't linger for a later init,
    // even after a failure.
    if (forceOffscreenDriver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    w->screen_ = options.screen;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL_VIDEODRIVER can also select the offscreen driver without the option; such a window is
    // treated the same way.
    w->offscreen_ = options.offscreen || (driver && std::strcmp(driver, "offscreen") == 0);

    // A window of the screen's aspect sized to the display.
    int width = static_cast<int>(options.screen.x), height = static_cast<int>(options.screen.y);
    SDL_Rect usable;
    // If the display's bounds can't be read, the window keeps the screen's own size.
    if (!w->offscreen_ && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        Vec2 size = ScreenFit::WindowSizeFor(options.screen,
                                             {static_cast<float>(usable.w), static_cast<float>(usable.h)});
        width = static_cast<int>(size.x);
        height = static_cast<int>(size.y);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                   (w->offscreen_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    if (options.fullscreen && !w->offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Tries 4 samples, then none. The window is made anew each time because its pixel format is
    // fixed at creation and can't be changed for the second try.
    for (int samples : {4, 0}) {
        RequestContext(w->offscreen_ ? 0 : samples);  // offscreen frames go through a multisampled FBO
        w->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            width, height, flags);
        if (w->impl_->window) w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
        if (w->impl_->context) break;
        if (w->impl_->window) SDL_DestroyWindow(w->impl_->window);
        w->impl_->window = nullptr;
    }
    if (!w->impl_->window) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    if (!w->impl_->context) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    if (!w->offscreen_) SetIcon(w->impl_->window, options.iconPath);
#ifdef __EMSCRIPTEN__
    // The browser shows a frame per animation frame, at the display's rate.
    w->vsync_ = true;
#else
    if (options.vsync && !w->offscreen_) {
        // Adaptive vsync where the driver has it, else plain vsync.
        w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
#endif
    w->driver_ = driver ? driver : "?";
    return w;
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
Window::~Window() = default;

// Window size and drawable size differ on a high-DPI display: a 360x640 window at scale 2 has a
// 720x1280 drawable. Both are kept at 1 or more, so the fit never gets a zero size.
ScreenFit Window::Fit() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    ScreenFit fit;
    fit.screen = screen_;
    fit.window = {static_cast<float>(std::max(1, ww)), static_cast<float>(std::max(1, wh))};
    fit.drawable = {static_cast<float>(std::max(1, dw)), static_cast<float>(std::max(1, dh))};
    return fit;
}

void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

void Window::ToggleFullscreen() {
    if (offscreen_) return;
    SDL_SetWindowFullscreen(impl_->window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// SDL's desktop full-screen flag contains the plain full-screen bit, so this one test covers both
// modes.
bool Window::Fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

// Offscreen windows are created hidden, so without the first test they would always count as idle.
bool Window::Idle() const {
    return !offscreen_ && (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

uint32_t Window::Id() const { return SDL_GetWindowID(impl_->window); }

SDL_Window* Window::Native() const { return impl_->window; }
void* Window::GlContext() const { return impl_->context; }
