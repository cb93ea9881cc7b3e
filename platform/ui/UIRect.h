#pragma once
// UIRect: a rectangle on the screen in pixels (origin bottom-left, like touches), with the
// number of pixels one reference unit takes there — what UI layout produces and the renderer
// and hit-testing consume.
#include <algorithm>

#include "platform/core/Vec2.h"

struct UIRect {
    Vec2 min;         // bottom-left corner, pixels
    Vec2 max;         // top-right corner, pixels
    Vec2 unit{1, 1};  // pixels per reference unit on each axis (canvas scale x element scales)

    constexpr Vec2 Size() const { return max - min; }
    constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    constexpr bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    constexpr bool operator==(const UIRect&) const = default;
};
