/*
 * Turns a RenderList into OpenGL draw calls, one frame per Render call. Create compiles the two
 * programs, looks up their uniform locations and sets up the vertex arrays, so it must succeed
 * before anything is drawn. Render then draws opaque surfaces, shadows, transparent meshes and
 * unlit batches, then the UI, and last the overlay. Geometry rebuilt per frame passes through
 * DrawStream, which refills one of two shared buffer sets; built-in meshes come from MeshCache.
 * The passes hand GL state to one another, so moving one means checking the blend, depth and
 * culling state it inherits.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/Gl.h"

namespace {

// aColor and uColor multiply, so one of them is white in each use: meshes feed a constant white
// aColor, streamed triangles a white uColor. mat3 keeps translation out of the normal.
const char* kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uNormal;
uniform vec4 uColor;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = mat3(uNormal) * aNormal;
    vColor = uColor * aColor;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// Interpolation shortens normals, so n is renormalised before lighting. The ambient factor follows
// n.y: 1.15 for a face pointing up, 0.925 for a vertical one and 0.7 for one pointing down.
const char* kLitFragment = R"(
precision highp float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;     // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uLightDir), 0.0);
    // Sky above, darker bounce from the ground below: shapes read even in shadow.
    vec3 ambient = uAmbient * mix(0.7, 1.15, n.y * 0.5 + 0.5);
    fragColor = vec4(vColor.rgb * (ambient + uLightColor * diffuse), vColor.a);
}
)";

const char* kUnlitVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUvMode;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vUvMode;
void main() {
    vColor = aColor;
    vUvMode = aUvMode;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The mode travels as a float, so the tests sit halfway between whole values. For a disc, uv is
// the offset from its centre: alpha is full up to length 0.35, half at 0.675 and zero from 1.
// Nearly invisible fragments are discarded.
const char* kUnlitFragment = R"(
precision highp float;
in vec4 vColor;
in vec3 vUvMode;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vUvMode.z > 2.5) {
        c *= texture(uAtlas, vUvMode.xy);                              // sprite
    } else if (vUvMode.z > 1.5) {
        c.a *= texture(uAtlas, vUvMode.xy).r;                          // glyph coverage
    } else if (vUvMode.z > 0.5) {
        c.a *= 1.0 - smoothstep(0.35, 1.0, length(vUvMode.xy));        // soft disc
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

template <class Vertex>
void SetupLayout();

template <>
void SetupLayout<LitVertex>() {
    // The pointer calls record whichever buffer is bound to GL_ARRAY_BUFFER into the bound vertex
    // array, so both must be bound first. Locations 0 to 2 match the layout qualifiers in
    // kLitVertex.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<const void*>(offsetof(LitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<const void*>(offsetof(LitVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<const void*>(offsetof(LitVertex, color)));
}

template <>
void SetupLayout<UnlitVertex>() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<const void*>(offsetof(UnlitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<const void*>(offsetof(UnlitVertex, color)));
    glEnableVertexAttribArray(2);
    // Three floats are read starting at u, so u, v and the mode must stay adjacent and in that
    // order in UnlitVertex.
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<const void*>(offsetof(UnlitVertex, u)));
}

Vec3 Normalized(Vec3 v) { return v.Normalized(); }

// Screen pixels (origin bottom-left) to clip space.
Mat4 OrthoScreen(float width, float height) {
    Mat4 r;
    // Scaling by 2 / size and shifting by -1 maps 0..size to -1..1: at width 800, x = 400 gives
    // 400 * 2 / 800 - 1 = 0, the middle.
    r(0, 0) = 2.0f / width;
    r(1, 1) = 2.0f / height;
    r(2, 2) = -1.0f;
    r(0, 3) = -1.0f;
    r(1, 3) = -1.0f;
    return r;
}

// A rectangle from a rounded-square sprite: corners kept at `r` pixels, edges and middle stretched.
void AddNineSlice(TriangleBatch<UnlitVertex>& batch, Vec2 lo, Vec2 hi, float r, ColorRGBA color) {
    // Both axes need lo + r <= hi - r or the slices fold over; DrawUi caps r at half the smaller
    // side.
    const float xs[4] = {lo.x, lo.x + r, hi.x - r, hi.x}, ys[4] = {lo.y, lo.y + r, hi.y - r, hi.y};
    const float uv[4] = {0, 0.5f, 0.5f, 1};
    const uint32_t base = batch.Base();
    const float mode = static_cast<float>(UnlitMode::Sprite);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) batch.vertices.push_back({{xs[i], ys[j], 0}, color, uv[i], uv[j], mode});
    }
    for (uint32_t j = 0; j < 3; ++j) {
        for (uint32_t i = 0; i < 3; ++i) {
            // Vertices lie in rows of four, so a + 4 is the same column one row on. For j = 1, i =
            // 2 this gives base + 6 and the triangles 6, 7, 11 and 6, 11, 10 relative to base.
            uint32_t a = base + j * 4 + i;
            batch.indices.insert(batch.indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    }
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
#ifndef __EMSCRIPTEN__  // a WebGL 2 context is all the renderer needs
    // epoxy_gl_version packs the version as major * 10 + minor, so 33 is 3.3 and 21 is reported as
    // 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
#endif
    // The constructor is private, which rules out make_unique. On an early return the destructor
    // runs with the stream names still 0, and the glDelete calls ignore 0.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", OpenGL " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION));
    r->lit_ = Shader::Compile(kLitVertex, kLitFragment, error);
    if (!r->lit_) return nullptr;
    r->unlit_ = Shader::Compile(kUnlitVertex, kUnlitFragment, error);
    if (!r->unlit_) return nullptr;
    r->litViewProj_ = r->lit_->Uniform("uViewProj");
    r->litModel_ = r->lit_->Uniform("uModel");
    r->litNormal_ = r->lit_->Uniform("uNormal");
    r->litColor_ = r->lit_->Uniform("uColor");
    r->litLightDir_ = r->lit_->Uniform("uLightDir");
    r->litLightColor_ = r->lit_->Uniform("uLightColor");
    r->litAmbient_ = r->lit_->Uniform("uAmbient");
    r->unlitViewProj_ = r->unlit_->Uniform("uViewProj");
    r->unlitAtlas_ = r->unlit_->Uniform("uAtlas");
    r->meshes_ = std::make_unique<MeshCache>();
    for (Stream* s : {&r->litStream_, &r->unlitStream_}) {
        glGenVertexArrays(1, &s->vao);
        glGenBuffers(1, &s->vbo);
        glGenBuffers(1, &s->ebo);
        glBindVertexArray(s->vao);
        glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ebo);
        if (s == &r->litStream_) SetupLayout<LitVertex>();
        else SetupLayout<UnlitVertex>();
    }
    glBindVertexArray(0);
    return r;
}

GlRenderer::~GlRenderer() {
    for (Stream* s : {&litStream_, &unlitStream_}) {
        glDeleteVertexArrays(1, &s->vao);
        glDeleteBuffers(1, &s->vbo);
        glDeleteBuffers(1, &s->ebo);
    }
}

template <class Vertex>
void GlRenderer::DrawStream(const Stream& stream, const TriangleBatch<Vertex>& batch) {
    if (batch.Empty()) return;
    glBindVertexArray(stream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    // Orphan and refill: the driver hands out fresh storage instead of waiting on last frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(Vertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint32_t)),
                 batch.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(batch.indices.size() / 3);
}

void GlRenderer::DrawMeshes(const std::vector<MeshItem>& items, const Mat4& viewProjection) {
    if (items.empty()) return;
    lit_->Set(litViewProj_, viewProjection);
    // This works because MeshCache leaves attribute 2 disabled, so each vertex reads this
    // constant; it is context state, not part of the vertex array.
    glVertexAttrib4f(2, 1, 1, 1, 1);  // meshes take their colour from uColor alone
    int bound = -1, count = 0;
    for (const MeshItem& item : items) {
        // Rebinds only when the shape changes, so runs of equal shapes are cheapest. Starting from
        // -1 forces the first bind, needed since DrawStream may have left another vertex array
        // bound.
        if (static_cast<int>(item.shape) != bound) {
            count = meshes_->Bind(item.shape);
            bound = static_cast<int>(item.shape);
        }
        lit_->Set(litModel_, item.model);
        lit_->Set(litNormal_, item.normal);
        lit_->Set(litColor_, item.color.r, item.color.g, item.color.b, item.color.a);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += count / 3;
    }
}

void GlRenderer::Render(const RenderList& list, const FrameViewport& vp) {
    stats_ = {};
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // glClear ignores the viewport but respects the scissor, so this keeps the clear inside the
    // frame's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Alpha uses GL_ONE as its source factor so an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    if (list.hasCamera) {
        const Mat4 viewProjection = list.projection * list.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Meshes wind outwards by the right-hand rule; the left-handed projection mirrors
        // that on screen, so outward faces arrive clockwise.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);

        lit_->Use();
        Vec3 toLight = Normalized(-list.lightDirection);
        lit_->Set(litLightDir_, toLight.x, toLight.y, toLight.z);
        lit_->Set(litLightColor_, list.lightColor.r, list.lightColor.g, list.lightColor.b);
        lit_->Set(litAmbient_, list.ambientColor.r, list.ambientColor.g, list.ambientColor.b);
        DrawMeshes(list.opaqueMeshes, viewProjection);

        if (!list.litTriangles.Empty()) {
            glDisable(GL_CULL_FACE);  // swept geometry: either winding
            // Set again because DrawMeshes returns before setting it when there are no opaque
            // meshes.
            lit_->Set(litViewProj_, viewProjection);
            // These vertices are already in world space with their own colours, so the model,
            // normal and colour uniforms must be neutral after DrawMeshes changed them.
            lit_->Set(litModel_, Mat4::Identity());
            lit_->Set(litNormal_, Mat4::Identity());
            lit_->Set(litColor_, 1, 1, 1, 1);
            DrawStream(litStream_, list.litTriangles);
        }

        glEnable(GL_BLEND);
        // From here on, surfaces are still hidden by opaque ones but write no depth, so blended
        // layers don't cut each other out.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        if (!list.shadows.Empty()) {
            unlit_->Use();
            unlit_->Set(unlitViewProj_, viewProjection);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);  // lie on the ground without fighting it
            DrawStream(unlitStream_, list.shadows);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        if (!list.transparentMeshes.empty()) {
            glEnable(GL_CULL_FACE);
            lit_->Use();
            DrawMeshes(list.transparentMeshes, viewProjection);
            glDisable(GL_CULL_FACE);
        }
        if (!list.unlitBatches.empty()) {
            unlit_->Use();
            unlit_->Set(unlitViewProj_, viewProjection);
            unlit_->Set(unlitAtlas_, 0);
            glActiveTexture(GL_TEXTURE0);
            for (const SpriteBatch& b : list.unlitBatches) {
                glBindTexture(GL_TEXTURE_2D, sprites_.Texture(b.sprite));
                DrawStream(unlitStream_, b.triangles);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    DrawUi(list, vp);
    if (list.hasCamera && !list.overlay.Empty()) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        unlit_->Use();
        // DrawUi may have left the pixel projection in this uniform, so the camera's goes back in
        // before world-space lines are drawn.
        unlit_->Set(unlitViewProj_, list.projection * list.view);
        unlit_->Set(unlitAtlas_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sprites_.Texture(std::string()));
        DrawStream(unlitStream_, list.overlay);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::DrawUi(const RenderList& list, const FrameViewport& vp) {
    if (list.ui.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    unlit_->Use();
    unlit_->Set(unlitViewProj_, OrthoScreen(list.screenSize.x, list.screenSize.y));
    unlit_->Set(unlitAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);

    TriangleBatch<UnlitVertex> batch;
    unsigned batchTexture = 0;
    // Draws what has gathered under batchTexture, so it must run before that variable changes.
    auto flush = [&] {
        if (batch.Empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        DrawStream(unlitStream_, batch);
        batch.Clear();
    };
    TriangleBatch<UnlitVertex> glyphs;
    for (const UiCommand& c : list.ui) {
        if (c.kind == UiCommand::Kind::Rect) {
            if (c.color.a <= 0) continue;
            const bool rounded = c.sprite.empty() && c.cornerRadius > 0;
            unsigned texture = sprites_.Texture(rounded ? "roundrect" : c.sprite);
            // Solid rectangles have texture 0 and join whatever batch is open, as they sample
            // nothing. Only a switch between two real textures flushes: sprite A, solid, sprite A
            // is one draw call; sprite A, sprite B is two. Draw order is kept either way.
            if (texture && batchTexture != 0 && texture != batchTexture) flush();
            if (texture) batchTexture = texture;
            Vec2 centre = (c.min + c.max) * 0.5f, half = (c.max - c.min) * 0.5f;
            if (rounded && texture) {
                AddNineSlice(batch, c.min, c.max, std::min({c.cornerRadius, half.x, half.y}), c.color);
            } else {
                RenderList::AddUnlitQuad(batch, {{centre.x, centre.y, 0},
                                                 {half.x, 0, 0},
                                                 {0, half.y, 0},
                                                 c.color,
                                                 texture ? UnlitMode::Sprite : UnlitMode::Solid});
            }
            continue;
        }
        if (!c.fontData || c.color.a <= 0) continue;
        glyphs.Clear();
        // The line goes into a scratch batch because its atlas is known only on return, and the
        // open batch may have to be flushed before the glyphs join it.
        unsigned texture = text_.AppendLine(*c.fontData, c.text, c.baseline, c.pixelHeight, c.color, vp.pixelScale,
                                            glyphs);
        if (!texture || glyphs.Empty()) continue;
        if (batchTexture != 0 && texture != batchTexture) flush();
        batchTexture = texture;
        const uint32_t base = batch.Base();
        batch.vertices.insert(batch.vertices.end(), glyphs.vertices.begin(), glyphs.vertices.end());
        // Glyph indices count from the scratch batch's start; with 8 vertices already in the
        // batch, index 2 becomes 10.
        for (uint32_t i : glyphs.indices) batch.indices.push_back(base + i);
    }
    flush();
    glBindTexture(GL_TEXTURE_2D, 0);
}
