/*
 * Boxes the eight transformed corners; under rotation the result can be larger than the shape
 * itself.
 */
#include "platform/render/Bounds.h"

#include "platform/scene/Transform.h"

Bounds TransformBounds(const Transform& transform, Vec3 localMin, Vec3 localMax) {
    Bounds b;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick max for x, y, z: 5 gives (max, min, max).
        Vec3 corner{(i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y,
                    (i & 4) ? localMax.z : localMin.z};
        Vec3 w = transform.TransformPoint(corner);
        if (first) {
            b.min = b.max = w;
            first = false;
        } else {
            b.min = Min(b.min, w);
            b.max = Max(b.max, w);
        }
    }
    return b;
}
