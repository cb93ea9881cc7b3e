/*
 * Fills a RenderList from the scene, one pass per kind of component, each pass appending to the
 * list's shared batches. Collect copies the main camera's position and axes into the list before
 * the world passes, because they read them back from there for sorting depth and for turning
 * strips and particles towards the viewer. Without a main camera the world passes are skipped, but
 * UI, debug drawing and banner are still gathered. The passes hand each other nothing except the
 * list.
 */
#include "platform/render/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Banner.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrackRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeLineRenderer.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TextLabel.h"

namespace {

MeshShape ShapeOf(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box: return MeshShape::Box;
        case PrimitiveMesh::Sphere: return MeshShape::Sphere;
        case PrimitiveMesh::Capsule: return MeshShape::Capsule;
        case PrimitiveMesh::Cylinder: return MeshShape::Cylinder;
        case PrimitiveMesh::Plane: return MeshShape::Plane;
    }
    // Reached only by a value outside the listed enumerators, which is then drawn as a box.
    return MeshShape::Box;
}

// A scale of 2 gives 0.5. A scale of about zero gives 0 instead of infinity, so a mesh flattened
// along one axis still gets a finite normal matrix.
float Inverse(float s) { return std::abs(s) > 1e-8f ? 1.0f / s : 0.0f; }

bool Drawn(const Component& c) { return c.IsActiveAndEnabled(); }

ColorRGBA Tint(ColorRGBA a, ColorRGBA b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Whole triangles only, each index within the vertices it came with.
void AppendTriangles(const std::vector<uint32_t>& in, size_t vertexCount, uint32_t base, std::vector<uint32_t>& out) {
    // The bound is written as i + 2 because size() - 2 would wrap round on an empty list. With 7
    // indices the loop takes the triangles at 0 and 3 and drops the seventh index.
    for (size_t i = 0; i + 2 < in.size(); i += 3) {
        // Tested before the base is added: afterwards a bad index could land on another object's
        // vertices in the shared batch and go unnoticed.
        if (in[i] >= vertexCount || in[i + 1] >= vertexCount || in[i + 2] >= vertexCount) continue;
        out.insert(out.end(), {base + in[i], base + in[i + 1], base + in[i + 2]});
    }
}

// Climbs the parent chain to the top. An object without a parent is its own root.
SceneObject& RootOf(SceneObject& o) {
    Transform* t = &o.GetTransform();
    while (t->Parent()) t = t->Parent();
    return t->Object();
}

}  // namespace

void SceneCollector::Collect(Scene& scene, Vec2 screenSize, RenderList& out) {
    // The caller may hand in the same list every frame, so it is emptied before anything is
    // appended.
    out.Clear();
    out.screenSize = screenSize;
    if (Camera* camera = Camera::Main(scene)) {
        const Transform& t = camera->GetTransform();
        out.hasCamera = true;
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix();
        out.cameraPosition = t.Position();
        out.cameraRight = t.Right();
        out.cameraUp = t.Up();
        out.cameraForward = t.Forward();
        CollectMeshes(scene, out);
        CollectShadows(scene, out);
        CollectRopes(scene, out);
        CollectTracks(scene, out);
        CollectWorldUnlit(scene, out);
    }
    // Runs after the world passes and outside the camera test, so a scene with only a menu still
    // shows it.
    CollectUi(scene, out);
    debug.Collect(scene, out);
    if (!banner.empty()) AddBanner(out, banner);
}

// [SECTION] Meshes

void SceneCollector::CollectMeshes(Scene& scene, RenderList& out) {
    for (MeshRenderer* mr : scene.FindComponents<MeshRenderer>()) {
        if (!Drawn(*mr) || mr->color.a <= 0.0f) continue;
        const Transform& t = mr->GetTransform();
        const Vec3 p = t.Position(), s = t.LossyScale();
        const Quat q = t.Rotation();
        MeshItem item;
        item.shape = ShapeOf(mr->mesh);
        item.model = mr->WorldMatrix();
        // Normals go through the inverse transpose: rotation times the inverse scale.
        item.normal = Mat4::Rotation(q) * Mat4::Scaling({Inverse(s.x), Inverse(s.y), Inverse(s.z)});
        item.color = mr->color;
        // Distance along the view direction, not straight-line distance. With the camera at the
        // origin looking along (0, 0, 1), a mesh at (3, 0, 4) gets 4, not 5.
        item.viewDepth = Dot(p - out.cameraPosition, out.cameraForward);
        (item.color.a < 1.0f ? out.transparentMeshes : out.opaqueMeshes).push_back(item);
    }
    // Farthest first, so that each nearer surface blends over what is already behind it. The order
    // comes from the objects' positions, not their triangles. Opaque meshes keep scene order.
    std::sort(out.transparentMeshes.begin(), out.transparentMeshes.end(),
              [](const MeshItem& a, const MeshItem& b) { return a.viewDepth > b.viewDepth; });
}

// [SECTION] Blob shadows

void SceneCollector::CollectShadows(Scene& scene, RenderList& out) {
    // The opaque meshes under one root, merged into a single box so that a figure made of many
    // parts casts one shadow.
    struct Group {
        SceneObject* root;
        Bounds bounds;
    };
    std::vector<Group> casters;
    std::vector<std::pair<SceneObject*, Bounds>> receivers;  // every opaque mesh, by its root
    for (MeshRenderer* mr : scene.FindComponents<MeshRenderer>()) {
        if (!Drawn(*mr) || mr->color.a < 1.0f) continue;
        SceneObject* root = &RootOf(mr->Object());
        Bounds b = mr->WorldBounds();
        // Receivers stay one box per mesh. Merged by root, a low floor and a tall wall under the
        // same parent would offer only the wall's top as ground.
        receivers.push_back({root, b});
        auto it = std::find_if(casters.begin(), casters.end(), [&](const Group& g) { return g.root == root; });
        if (it == casters.end()) {
            casters.push_back({root, b});
        } else {
            it->bounds.min = Min(it->bounds.min, b.min);
            it->bounds.max = Max(it->bounds.max, b.max);
        }
    }
    for (const Group& g : casters) {
        Vec3 size = g.bounds.Size();
        // The wider horizontal side decides, and exactly kMaxShadowCasterSize still casts. Things
        // under 0.05 high are as good as flat and get no shadow.
        if (std::max(size.x, size.z) > kMaxShadowCasterSize || size.y < 0.05f) continue;
        Vec3 c = g.bounds.Center();
        const float bottom = g.bounds.min.y;
        bool found = false;
        float ground = 0;
        for (const auto& [root, b] : receivers) {
            // Skips the caster's own meshes, or it could be shadowed on itself. Only the centre of
            // its footprint is tested, so something overhanging a ledge loses that ledge's shadow
            // once its centre passes the edge.
            if (root == g.root || c.x < b.min.x || c.x > b.max.x || c.z < b.min.z || c.z > b.max.z) continue;
            // The 0.25 of slack lets feet sink a little into the ground: with the bottom at 1.0,
            // tops up to 1.25 still count.
            if (b.max.y > bottom + 0.25f) continue;  // above the thing's feet: not under it
            // Keeps the highest top that qualifies. The found flag is needed because real ground
            // may lie below the initial 0.
            if (!found || b.max.y > ground) ground = b.max.y;
            found = true;
        }
        if (!found) continue;
        // Feet sunk into the ground count as height 0, so the disc never gets smaller than it is
        // at rest.
        const float height = std::max(0.0f, bottom - ground);
        // Falls in a straight line from 1 at rest to 0.5 at height 7.5, and holds at 0.2 from
        // height 12 up.
        const float fade = std::clamp(1.0f - height / 15.0f, 0.2f, 1.0f);
        // A thing 2 across gets a radius of 1.5 at rest (0.6 * 2 + 0.3) and 2.1 at height 10 (1.2
        // * 1.5 + 0.3).
        const float radius = 0.6f * std::max(size.x, size.z) * (1.0f + height / 20.0f) + 0.3f;
        // The axes along world x and z lay the quad flat. Lifting it by 0.02 keeps it from
        // fighting with the ground surface for the same depth.
        RenderList::AddUnlitQuad(out.shadows, {{c.x, ground + 0.02f, c.z},
                                               {radius, 0, 0},
                                               {0, 0, radius},
                                               {0, 0, 0, 0.42f * fade},
                                               UnlitMode::SoftDisc});
    }
}

// [SECTION] Ropes

void SceneCollector::CollectRopes(Scene& scene, RenderList& out) {
    for (RopeTubeRenderer* tube : scene.FindComponents<RopeTubeRenderer>()) {
        if (!Drawn(*tube)) continue;
        const auto& g = tube->Geometry();
        if (g.indices.empty()) continue;
        const Rope* rope = tube->GetComponent<Rope>();
        // Without a Rope component the tint is white, which leaves the vertex colours unchanged.
        const ColorRGBA material = rope ? rope->material.color : ColorRGBA::White();
        TriangleBatch<LitVertex>& batch = out.litTriangles;
        // Read before the new vertices are pushed, since the geometry's indices count from its own
        // first vertex and must be shifted by what the batch already holds.
        const uint32_t base = batch.Base();
        for (const RopeMeshVertex& v : g.vertices)
            batch.vertices.push_back({v.position, v.normal, Tint(v.color, material)});
        AppendTriangles(g.indices, g.vertices.size(), base, batch.indices);
    }
    for (RopeLineRenderer* line : scene.FindComponents<RopeLineRenderer>()) {
        if (!Drawn(*line)) continue;
        const auto& g = line->Geometry();
        if (g.indices.empty()) continue;
        const Rope* rope = line->GetComponent<Rope>();
        const ColorRGBA material = rope ? rope->material.color : ColorRGBA::White();
        TriangleBatch<UnlitVertex>& batch = out.Unlit();
        const uint32_t base = batch.Base();
        for (const RopeLineVertex& v : g.vertices) {
            // Turn the ribbon to face the camera about its own tangent.
            Vec3 across = Cross(v.tangent, out.cameraPosition - v.position).Normalized();
            // The sign of v.side picks the edge of the ribbon, and halfWidth sets how far the
            // vertex moves from the centre line.
            batch.vertices.push_back({v.position + across * (v.side * v.halfWidth), Tint(v.color, material), 0, 0, 0});
        }
        AppendTriangles(g.indices, g.vertices.size(), base, batch.indices);
    }
}

// [SECTION] Tracks

void SceneCollector::CollectTracks(Scene& scene, RenderList& out) {
    for (TrackRenderer* track : scene.FindComponents<TrackRenderer>()) {
        if (!Drawn(*track)) continue;
        const TriangleBatch<LitVertex>& g = track->Geometry();
        TriangleBatch<LitVertex>& batch = out.litTriangles;
        const uint32_t base = batch.Base();
        batch.vertices.insert(batch.vertices.end(), g.vertices.begin(), g.vertices.end());
        // With a base of 100, index 5 of the track becomes 105 in the shared batch.
        for (uint32_t i : g.indices) batch.indices.push_back(base + i);
    }
}

// [SECTION] Lines, sprites, particles

void SceneCollector::CollectWorldUnlit(Scene& scene, RenderList& out) {
    for (LineRenderer* line : scene.FindComponents<LineRenderer>()) {
        if (!Drawn(*line) || line->width <= 0.0f) continue;
        std::vector<Vec3> pts = line->WorldPoints();
        // A single point has no direction to build a strip along.
        if (pts.size() < 2) continue;
        TriangleBatch<UnlitVertex>& batch = out.Unlit();
        const uint32_t base = batch.Base();
        for (size_t i = 0; i < pts.size(); ++i) {
            // Inner points take the direction between their two neighbours, which smooths the
            // bends; the clamped indices make the ends use their one neighbour. Of three points,
            // the first uses 1 - 0, the middle 2 - 0, the last 2 - 1.
            Vec3 tangent = (pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
            // At right angles to both the line and the direction to the camera, so the strip shows
            // its full width. Half the width goes to each side.
            Vec3 side = Cross(tangent, out.cameraPosition - pts[i]).Normalized() * (line->width * 0.5f);
            // Point i owns vertices 2i and 2i + 1, in this order; the index loop below depends on
            // it.
            batch.vertices.push_back({pts[i] - side, line->color, 0, 0, 0});
            batch.vertices.push_back({pts[i] + side, line->color, 0, 0, 0});
        }
        for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
            // Two triangles per segment, joining its pair of vertices to the next pair. With base
            // 0, segment 1 starts at a = 2 and gives 2, 3, 5 and 2, 5, 4.
            uint32_t a = base + 2 * i;
            batch.indices.insert(batch.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    for (SpriteRenderer* sprite : scene.FindComponents<SpriteRenderer>()) {
        if (!Drawn(*sprite) || sprite->color.a <= 0.0f) continue;
        const Transform& t = sprite->GetTransform();
        Vec3 centre = t.TransformPoint({0, 0, 0});
        // Subtracting the transformed centre removes the translation, leaving a half-width vector
        // that carries the object's rotation and scale. The same goes for up.
        Vec3 right = t.TransformPoint({sprite->size.x * 0.5f, 0, 0}) - centre;
        Vec3 up = t.TransformPoint({0, sprite->size.y * 0.5f, 0}) - centre;
        RenderList::AddUnlitQuad(out.Unlit(sprite->sprite),
                                 {centre, right, up, sprite->color,
                                  sprite->sprite.empty() ? UnlitMode::Solid : UnlitMode::Sprite},
                                 sprite->flipX, sprite->flipY);
    }
    for (ParticleSystem* ps : scene.FindComponents<ParticleSystem>()) {
        if (!Drawn(*ps) || ps->Particles().empty()) continue;
        // Chosen once per system, so its particles all land in the same batch.
        TriangleBatch<UnlitVertex>& batch = ps->drawOverUI ? out.overlay : out.Unlit();
        for (const Particle& p : ps->Particles()) {
            if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
            float half = p.size * 0.5f;
            // Built on the camera's own right and up axes, so the disc faces the viewer whatever
            // the object's rotation.
            RenderList::AddUnlitQuad(batch, {p.position, out.cameraRight * half, out.cameraUp * half, p.color,
                                             UnlitMode::SoftDisc});
        }
    }
}

// [SECTION] UI

void SceneCollector::CollectUi(Scene& scene, RenderList& out) {
    for (UIElement* e : Canvas::DrawList(scene)) {
        UIRect r = e->ScreenRect();
        ColorRGBA color = e->DrawColor();
        // An invisible or empty rectangle is left out, but the element goes on to the checks
        // below: a label with a clear background still shows its text.
        if (color.a > 0.0f && r.max.x > r.min.x && r.max.y > r.min.y) {
            UiCommand rect;
            rect.min = r.min;
            rect.max = r.max;
            rect.color = color;
            if (auto* image = dynamic_cast<Image*>(e)) rect.sprite = image->sprite;
            if (auto* button = dynamic_cast<Button*>(e)) {
                // Rounded, standing on a darker lip that a press pushes it down onto.
                rect.cornerRadius = 18.0f * r.unit.y;
                // Lip and corner radius both scale with the element's unit: at unit.y = 2 the lip
                // is 14 and the radius 36.
                const float lip = 7.0f * r.unit.y;
                if (!button->IsPressed()) {
                    // Pushed before the face so that it is drawn beneath it. Lowering y moves it
                    // down the screen, and only its bottom edge stays visible.
                    UiCommand under = rect;
                    under.color = {color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a};
                    under.min.y -= lip;
                    under.max.y -= lip;
                    out.ui.push_back(std::move(under));
                } else {
                    // A pressed button has no lip; its face drops by 60% of the lip's height
                    // instead, 4.2 for a lip of 7.
                    rect.min.y -= lip * 0.6f;
                    rect.max.y -= lip * 0.6f;
                }
            }
            out.ui.push_back(std::move(rect));
        }
        if (auto* bar = dynamic_cast<ProgressBar*>(e)) {
            UIRect f = bar->FillRect();
            // Tested apart from the background, so the fill shows even where the bar's own
            // rectangle is invisible, and a bar with nothing filled adds no command.
            if (bar->fillColor.a > 0.0f && f.max.x > f.min.x && f.max.y > f.min.y) {
                UiCommand fill;
                fill.min = f.min;
                fill.max = f.max;
                fill.color = bar->fillColor;
                out.ui.push_back(std::move(fill));
            }
        }
        if (auto* label = dynamic_cast<TextLabel*>(e)) {
            const Font& font = Font::Get(label->font);
            if (!font.HasGlyphData()) continue;
            for (TextRun& run : label->Runs()) {
                if (run.color.a <= 0.0f) continue;
                // A soft drop shadow keeps light text readable over the scene.
                UiCommand shadow;
                shadow.kind = UiCommand::Kind::Text;
                // Copied, because the text command below moves the string out of the run.
                shadow.text = run.text;
                // The offset grows with the text: at a pixel height of 50 the shadow sits 3 to the
                // right and 3 down.
                shadow.baseline = run.baseline + Vec2{0.06f, -0.06f} * run.pixelHeight;
                shadow.pixelHeight = run.pixelHeight;
                shadow.color = {0, 0, 0, 0.3f * run.color.a};
                // Only a pointer is stored, so the font's data must stay alive until the list has
                // been drawn.
                shadow.fontData = &font.Data();
                out.ui.push_back(std::move(shadow));
                UiCommand text;
                text.kind = UiCommand::Kind::Text;
                text.text = std::move(run.text);
                text.baseline = run.baseline;
                text.pixelHeight = run.pixelHeight;
                text.color = run.color;
                text.fontData = &font.Data();
                out.ui.push_back(std::move(text));
            }
        }
    }
}
