#pragma once
// RenderList: everything one frame draws, gathered from the scene without touching OpenGL
// (SceneCollector fills it; GlRenderer draws it). Keeping the two apart lets tests check what
// would be drawn where without a GPU, and lets the benchmark time gathering and drawing apart.
//
// Coordinates: world items in world units (left-handed, y up); UI items in screen pixels with
// the origin bottom-left, for a screen of `screenSize`. Colours are straight (not premultiplied)
// alpha throughout; the GL side blends with SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
//
// Draw order: opaque meshes and lit triangles (depth-tested), then the blob shadows, the
// transparent meshes back to front, the unlit world triangles (lines, sprites, particles) in
// the order they were added, and last the UI commands in order with no depth test.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/core/Mat4.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

// The renderer's built-in GPU meshes.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

struct MeshItem {
    MeshShape shape = MeshShape::Box;
    Mat4 model;
    Mat4 normal;  // inverse transpose of the model's upper 3x3 (rotation / scale)
    ColorRGBA color;
    float viewDepth = 0;  // for sorting transparent items
};

struct LitVertex {
    Vec3 position;
    Vec3 normal;
    ColorRGBA color;
};

// How an unlit vertex is coloured: flat, a soft round spot (shadows, particles: uv -1..1 across
// the quad), a glyph's coverage from the text atlas, or a sprite's texture (uv 0..1).
enum class UnlitMode { Solid = 0, SoftDisc = 1, Glyph = 2, Sprite = 3 };

struct UnlitVertex {
    Vec3 position;
    ColorRGBA color;
    float u = 0, v = 0;
    float mode = 0;  // UnlitMode as a float: one vertex layout for every unlit draw
};

template <class Vertex>
struct TriangleBatch {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    bool Empty() const { return indices.empty(); }
    uint32_t Base() const { return static_cast<uint32_t>(vertices.size()); }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Unlit triangles that share one sprite texture (none: empty name).
struct SpriteBatch {
    std::string sprite;
    TriangleBatch<UnlitVertex> triangles;
};

// A quad: centre and half extents along two axes (a camera's right and up for billboards).
struct UnlitQuad {
    Vec3 centre;
    Vec3 right;  // half width, world units
    Vec3 up;     // half height
    ColorRGBA color;
    UnlitMode mode = UnlitMode::Solid;
};

struct UiCommand {
    enum class Kind { Rect, Text } kind = Kind::Rect;
    Vec2 min, max;  // Rect: corners in screen pixels
    ColorRGBA color;
    std::string sprite;      // Rect: drawn with this sprite's texture, tinted by color
    float cornerRadius = 0;  // Rect without sprite: rounded corners of this many pixels
    // Text: one laid-out line, from the left end of its baseline.
    std::string text;
    Vec2 baseline;
    float pixelHeight = 0;                                 // ascent to descent
    const std::vector<unsigned char>* fontData = nullptr;  // the TrueType file's bytes
};

struct RenderList {
    Vec2 screenSize{720, 1280};
    ColorRGBA clearColor{0.55f, 0.75f, 0.92f, 1};

    bool hasCamera = false;
    Mat4 view, projection;
    Vec3 cameraPosition, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    // Light: the direction light travels (pointing down into the scene), its colour, ambient.
    Vec3 lightDirection{-0.35f, -0.85f, 0.4f};
    ColorRGBA lightColor{0.75f, 0.72f, 0.68f, 1};
    ColorRGBA ambientColor{0.42f, 0.45f, 0.5f, 1};

    std::vector<MeshItem> opaqueMeshes;
    std::vector<MeshItem> transparentMeshes;
    TriangleBatch<LitVertex> litTriangles;  // rope tubes and other swept geometry
    TriangleBatch<UnlitVertex> shadows;     // blob shadows on the ground
    std::vector<SpriteBatch> unlitBatches;  // lines, sprites, particles, in order
    std::vector<UiCommand> ui;
    TriangleBatch<UnlitVertex> overlay;  // world particles drawn over the UI, without depth

    // The batch to append unlit world triangles with this sprite to (the last one if it has it).
    TriangleBatch<UnlitVertex>& Unlit(const std::string& sprite = {});
    // uv -1..1 for a soft disc, 0..1 for a sprite (flipped per axis on request).
    static void AddUnlitQuad(TriangleBatch<UnlitVertex>& batch, const UnlitQuad& quad, bool flipX = false,
                             bool flipY = false);
    void Clear();
};
