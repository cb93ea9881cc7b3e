/*
 * Tests and measures boxes with inclusive comparisons, so boxes that merely share a face overlap
 * and a point on the surface is contained.
 */
#pragma once
// An axis-aligned box in world units, given by its two corners.
#include "platform/core/Vec3.h"

struct Aabb {
    Vec3 min;
    Vec3 max;

    constexpr bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    constexpr bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    constexpr Vec3 Center() const { return (min + max) * 0.5f; }
    // Half the edge lengths: from 2 to 6 on an axis gives 2, around a centre of 4.
    constexpr Vec3 Extents() const { return (max - min) * 0.5f; }
};
