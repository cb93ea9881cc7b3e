#pragma once
// GlRenderer: draws a RenderList with OpenGL 3.3 core, using only what OpenGL ES 3.0 also has
// (vertex arrays, buffers, GLSL 3.30/3.00 shaders, R8 textures, blending, no fixed function).
//
// Two programs do all the drawing: a lit one (Lambert from one directional light plus a
// sky/ground ambient) for meshes and rope tubes, and an unlit one for everything flat — blob
// shadows and particles as soft discs, lines, sprites, UI rectangles and glyphs — with one
// vertex layout whose per-vertex mode picks flat colour, soft disc or glyph coverage. So UI
// rectangles and text of one atlas go out in one draw call.
//
// The frame is drawn into a viewport of the current framebuffer (the window's letterboxed
// rectangle, or an offscreen target); `pixelScale` is framebuffer pixels per screen pixel and
// sizes the text atlases.
#include <memory>
#include <string>

#include "platform/render/MeshCache.h"
#include "platform/render/RenderList.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/TextRenderer.h"

struct FrameViewport {
    int x = 0, y = 0, width = 0, height = 0;  // framebuffer pixels, origin bottom-left
    float pixelScale = 1;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
};

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context; null and a reason when the shaders don't build.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const RenderList& list, const FrameViewport& viewport);
    const RenderStats& LastStats() const { return stats_; }
    // "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6" and the like.
    const std::string& Description() const { return description_; }

private:
    GlRenderer() = default;
    struct Stream {
        unsigned vao = 0, vbo = 0, ebo = 0;
    };
    void DrawMeshes(const std::vector<MeshItem>& items, const Mat4& viewProjection);
    template <class Vertex>
    void DrawStream(const Stream& stream, const TriangleBatch<Vertex>& batch);
    void DrawUi(const RenderList& list, const FrameViewport& viewport);

    std::unique_ptr<Shader> lit_, unlit_;
    std::unique_ptr<MeshCache> meshes_;
    TextRenderer text_;
    SpriteCache sprites_;
    Stream litStream_, unlitStream_;
    RenderStats stats_;
    std::string description_;
    // Uniform locations.
    int litViewProj_ = -1, litModel_ = -1, litNormal_ = -1, litColor_ = -1, litLightDir_ = -1, litLightColor_ = -1,
        litAmbient_ = -1;
    int unlitViewProj_ = -1, unlitAtlas_ = -1;
};
