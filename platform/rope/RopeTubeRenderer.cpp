/*
 * Turns the rope's curve into an indexed triangle mesh. RebuildGeometry has RopePathSmoother fill
 * curve_ and pieces_, lets ApplyReveal shorten and lift that curve in place, then sweeps the
 * section's corners along each piece. pieces_ holds the index in curve_ where each piece starts,
 * so a piece ends where the next begins or at the curve's end. While enabled, the component is
 * registered with the scene's RopeWorld, which calls RebuildGeometry before rendering.
 */
#include "platform/rope/RopeTubeRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Trig.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(RopeTubeRenderer)

void RopeTubeRenderer::Reflect(TypeBuilder<RopeTubeRenderer>& type) {
    type.Doc("Draws the rope on its object as a tube of the given cross-section.");
    type.Field("section", &RopeTubeRenderer::section, "cross-section swept along the rope");
    type.Field("thicknessScale", &RopeTubeRenderer::thicknessScale, "tube radius as a multiple of the particle radius");
    type.Field("uvScale", &RopeTubeRenderer::uvScale, "texture repeats around (x) and per metre along (y)");
    type.Field("reveal", &RopeTubeRenderer::reveal, "share of the rope drawn from its start, 0..1 (a throw in flight)");
    type.Field("arc", &RopeTubeRenderer::arc, "height of the arc the partly revealed rope is lifted into");
    type.Validate([](const RopeTubeRenderer& r, const ReadContext& ctx) {
        if (r.thicknessScale < 0) ctx.Child("thicknessScale").Fail("a scale of at least 0", r.thicknessScale);
    });
}

void RopeTubeRenderer::OnEnable() { GetScene().System<RopeWorld>().Register(*this); }

// The lookup may give null, so disabling also works in a scene that has no RopeWorld.
void RopeTubeRenderer::OnDisable() {
    if (RopeWorld* w = GetScene().FindSystem<RopeWorld>()) w->Unregister(*this);
}

namespace {
// Any unit vector perpendicular to t.
Vec3 Perpendicular(Vec3 t) {
    // Up gives way to Right once t is within about 26° of vertical, where the cross product with
    // Up would be too short to normalise well.
    Vec3 a = std::fabs(t.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    return Cross(a, t).Normalized();
}
}  // namespace

void RopeTubeRenderer::ApplyReveal() {
    // The first piece only (a rope in flight is whole), cut at its revealed length.
    size_t end = pieces_.size() > 1 ? static_cast<size_t>(pieces_[1]) : curve_.size();
    if (end < 2) return;
    if (reveal <= 0.0f) {  // not thrown yet: nothing to draw
        curve_.clear();
        pieces_.clear();
        return;
    }
    const float total = curve_[end - 1].distance;
    const float shown = std::clamp(reveal, 0.0f, 1.0f) * total;
    const float lift = arc * (1.0f - std::clamp(reveal, 0.0f, 1.0f));
    // The first point is kept whatever the reveal. With points at 0, 1, 2 and 3 m and reveal 0.5,
    // shown is 1.5: the points at 0 and 1 stay, and the one at 2 becomes a tip halfway between 1
    // and 2.
    size_t keep = 1;
    while (keep < end && curve_[keep].distance <= shown) ++keep;
    if (keep < end) {
        const RopeCurvePoint& a = curve_[keep - 1];
        const RopeCurvePoint& b = curve_[keep];
        float span = b.distance - a.distance;
        float u = span > 0.0f ? (shown - a.distance) / span : 0.0f;
        // The tip takes its radius and colour from a. It is built as a copy because b refers to
        // the very slot it is written to.
        RopeCurvePoint tip = a;
        tip.position = a.position + (b.position - a.position) * u;
        tip.distance = shown;
        curve_[keep] = tip;
        ++keep;
    }
    curve_.resize(keep);
    pieces_.assign(1, 0);
    // The sine runs over the whole rope's length, not the shown part, so the lift is zero at both
    // pinned ends. With arc 2 and reveal 0.5, lift is 1 and the tip, at half the length, rises by
    // 1.
    if (total > 0.0f && lift != 0.0f) {
        for (RopeCurvePoint& p : curve_) p.position.y += lift * Trig::Sin(3.14159265f * p.distance / total);
    }
}

void RopeTubeRenderer::RebuildGeometry() {
    geometry_.Clear();
    const Rope* rope = Object().GetComponent<Rope>();
    if (!rope) return;
    const RopePathSmoother* s = Object().GetComponent<RopePathSmoother>();
    RopePathSmoother::BuildCurve(*rope, s ? s->decimation : 0.0f, s ? s->smoothing : 1, curve_, pieces_, scratch_);
    if (reveal < 1.0f) ApplyReveal();
    const int segments = std::clamp(section.segments, RopeSection::kMinSegments, RopeSection::kMaxSegments);
    // A ring has one vertex more than it has segments, so the last can carry u = uvScale.x where
    // the first carries 0, and the indices needn't wrap round.
    const uint32_t ring = static_cast<uint32_t>(segments) + 1;
    const float scale = std::max(0.0f, thicknessScale);
    // The section's corners once, not once a ring.
    corners_.clear();
    for (int c = 0; c <= segments; ++c) corners_.push_back(section.Corner(c));
    for (size_t k = 0; k < pieces_.size(); ++k) {
        size_t first = static_cast<size_t>(pieces_[k]);
        size_t end = k + 1 < pieces_.size() ? static_cast<size_t>(pieces_[k + 1]) : curve_.size();
        // A single point has no direction to sweep along.
        if (end - first < 2) continue;
        Vec3 normal;
        for (size_t i = first; i < end; ++i) {
            const RopeCurvePoint& p = curve_[i];
            // The tangent spans both neighbours, or one at the ends. The indices stay inside the
            // piece, so a torn end isn't bent towards the next piece.
            Vec3 a = curve_[i > first ? i - 1 : i].position;
            Vec3 b = curve_[i + 1 < end ? i + 1 : i].position;
            Vec3 t = (b - a).Normalized();
            if (t.SqrLength() == 0.0f) t = Vec3::Up();
            // Parallel transport: keep last ring's normal, minus its component along the new tangent.
            normal = i == first ? Perpendicular(t) : (normal - t * Dot(normal, t)).Normalized();
            // Nothing is left of the old normal when the curve turns straight along it, so the
            // frame starts afresh.
            if (normal.SqrLength() == 0.0f) normal = Perpendicular(t);
            Vec3 binormal = Cross(t, normal);
            uint32_t base = static_cast<uint32_t>(geometry_.vertices.size());
            for (int c = 0; c <= segments; ++c) {
                const Vec2 corner = corners_[static_cast<size_t>(c)];
                Vec3 n = normal * corner.x + binormal * corner.y;
                RopeMeshVertex v;
                v.position = p.position + n * (p.radius * scale);
                v.normal = n;
                v.uv = {uvScale.x * static_cast<float>(c) / static_cast<float>(segments), p.distance * uvScale.y};
                v.color = p.color;
                geometry_.vertices.push_back(v);
            }
            // The last ring has no next one to join, so pieces stay separate. With 8 segments a
            // ring is 9 vertices, and the first quad of the mesh is the triangles 0, 1, 9 and 1,
            // 10, 9.
            if (i + 1 < end) {
                for (uint32_t c = 0; c < static_cast<uint32_t>(segments); ++c) {
                    uint32_t i0 = base + c, i1 = base + c + 1, j0 = base + ring + c, j1 = base + ring + c + 1;
                    for (uint32_t idx : {i0, i1, j0, i1, j1, j0}) geometry_.indices.push_back(idx);
                }
            }
        }
    }
}
