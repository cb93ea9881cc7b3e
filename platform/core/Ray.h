#pragma once
#include "platform/core/Vec3.h"

// A half-line: origin plus a unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};

    constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};
