#pragma once
// ScreenFit: where the engine's screen (Engine::ScreenSize() pixels, origin bottom-left) sits in
// a window. The screen keeps its aspect: it is scaled uniformly to fit the window's drawable
// area and centred, with bars on the two sides that are left over (letterbox or pillarbox).
// Window coordinates are points with the origin top-left; on HiDPI displays the drawable has
// more pixels than the window has points.
#include "platform/core/Vec2.h"

struct ScreenFit {
    Vec2 screen{720, 1280};    // engine screen, pixels
    Vec2 window{720, 1280};    // window, points
    Vec2 drawable{720, 1280};  // framebuffer, pixels

    // Framebuffer pixels per screen pixel.
    float Scale() const;
    // The screen's rectangle in framebuffer pixels, origin bottom-left, whole pixels.
    int ViewportX() const;
    int ViewportY() const;
    int ViewportWidth() const;
    int ViewportHeight() const;
    // A window point (origin top-left) as a screen position (origin bottom-left), clamped to the
    // screen so a touch in a bar lands on the nearest edge.
    Vec2 WindowToScreen(Vec2 point) const;

    // The size, in points, a new window for `screen` opens at on a display whose usable area
    // (without panels and docks) is `usable` points: the screen's aspect at 80 % of the usable
    // height, larger or smaller than the screen itself (a phone-shaped screen opens tall enough
    // to play on a large or HiDPI display), narrowed to 92 % of the usable width where that is
    // too wide (a landscape screen on a narrow display).
    static Vec2 WindowSizeFor(Vec2 screen, Vec2 usable);
};
