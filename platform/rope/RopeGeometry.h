#pragma once
// What the rope renderers produce for a renderer to draw (world space, triangles, indices into
// the vertex array). Built headless; nothing here touches a graphics API.
#include <cstdint>
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

// A camera-facing ribbon, expanded in the vertex shader: each path point gives two vertices with
// the same `position`, `side` −1 and +1; the shader offsets them by
// side · halfWidth · normalize(cross(tangent, toCamera)).
struct RopeLineVertex {
    Vec3 position;
    Vec3 tangent;  // unit, along the rope
    float side = 0.0f;
    float halfWidth = 0.0f;  // metres
    Vec2 uv;                 // x across the rope (0..textureScale.x), y along it (metres · textureScale.y)
    ColorRGBA color;         // particle colour; multiply by the rope's material colour
};

// A swept tube: `rings` of (segments + 1) vertices each (the last repeats the first so the texture
// wraps), ring after ring along each piece; open ends.
struct RopeMeshVertex {
    Vec3 position;
    Vec3 normal;  // unit, outward
    Vec2 uv;      // x around the tube (0..1), y along it (metres)
    ColorRGBA color;
};

template <class Vertex>
struct RopeGeometry {
    std::vector<Vertex> vertices;
    // Triangles; for the tube, Cross(v1 − v0, v2 − v0) points out of it.
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};
