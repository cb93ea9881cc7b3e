/*
 * Fits the screen into the drawable and maps window points back through the same rectangle. Scale
 * feeds the viewport size, the size feeds the offsets, and WindowToScreen inverts them all.
 */
#include "platform/core/ScreenFit.h"

#include <algorithm>
#include <cmath>

float ScreenFit::Scale() const {
    if (screen.x <= 0 || screen.y <= 0) return 1.0f;
    // The tighter axis wins: 720×1280 in 1920×1080 gives 0.84375, a 608×1080 viewport and X = 656.
    // The lower bound keeps WindowToScreen from dividing by zero.
    return std::max(1e-6f, std::min(drawable.x / screen.x, drawable.y / screen.y));
}

int ScreenFit::ViewportWidth() const {
    // The inner max keeps the upper bound at least 1, as std::clamp requires, even for an empty
    // drawable.
    return std::clamp(static_cast<int>(std::lround(screen.x * Scale())), 1, std::max(1, static_cast<int>(drawable.x)));
}

int ScreenFit::ViewportHeight() const {
    return std::clamp(static_cast<int>(std::lround(screen.y * Scale())), 1, std::max(1, static_cast<int>(drawable.y)));
}

int ScreenFit::ViewportX() const { return std::max(0, (static_cast<int>(drawable.x) - ViewportWidth()) / 2); }
int ScreenFit::ViewportY() const { return std::max(0, (static_cast<int>(drawable.y) - ViewportHeight()) / 2); }

Vec2 ScreenFit::WindowToScreen(Vec2 point) const {
    // Points to framebuffer pixels (HiDPI), then into the viewport, then flip y.
    float px = window.x > 0 ? point.x * drawable.x / window.x : point.x;
    float py = window.y > 0 ? point.y * drawable.y / window.y : point.y;
    const float scale = Scale();
    const float left = static_cast<float>(ViewportX());
    // ViewportY counts from the bottom, the point from the top.
    const float top = drawable.y - static_cast<float>(ViewportY()) - static_cast<float>(ViewportHeight());
    float sx = (px - left) / scale;
    float sy = screen.y - (py - top) / scale;
    return {std::clamp(sx, 0.0f, screen.x), std::clamp(sy, 0.0f, screen.y)};
}

Vec2 ScreenFit::WindowSizeFor(Vec2 screen, Vec2 usable) {
    if (screen.x <= 0 || screen.y <= 0 || usable.x <= 0 || usable.y <= 0) return screen;
    // 720×1280 on 1920×1080 usable points: min(0.675, 2.453) gives 486×864.
    float scale = std::min(0.8f * usable.y / screen.y, 0.92f * usable.x / screen.x);
    return {std::max(1.0f, std::round(screen.x * scale)), std::max(1.0f, std::round(screen.y * scale))};
}
