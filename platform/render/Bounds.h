#pragma once
// Bounds: an axis-aligned box in world units (renderers' world-space bounds).
#include "platform/core/Vec3.h"

class Transform;

struct Bounds {
    Vec3 min;
    Vec3 max;

    constexpr Vec3 Center() const { return (min + max) * 0.5f; }
    constexpr Vec3 Size() const { return max - min; }
    constexpr Vec3 Extents() const { return (max - min) * 0.5f; }
    constexpr bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

// The world-space box around a local box carried by a transform (its eight corners).
Bounds TransformBounds(const Transform& transform, Vec3 localMin, Vec3 localMax);
