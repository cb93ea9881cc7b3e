/*
 * Turns the rope on the same object into ribbon vertices and indices. Enabling registers the
 * component with the scene's RopeWorld and disabling takes it out again. A rebuild has
 * RopePathSmoother turn the particles into a curve split into pieces, then emits a vertex pair per
 * curve point and joins successive pairs within a piece.
 */
#include "platform/rope/RopeLineRenderer.h"

#include "platform/rope/Rope.h"
#include "platform/rope/RopeWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(RopeLineRenderer)

void RopeLineRenderer::Reflect(TypeBuilder<RopeLineRenderer>& type) {
    type.Doc("Draws the rope on its object as a camera-facing ribbon; brings a RopePathSmoother.");
    type.Field("textureScale", &RopeLineRenderer::textureScale, "texture repeats across (x) and per metre along (y)");
    type.Field("thicknessScale", &RopeLineRenderer::thicknessScale,
               "ribbon width as a multiple of the particle diameter");
    type.Validate([](const RopeLineRenderer& r, const ReadContext& ctx) {
        if (r.thicknessScale < 0) ctx.Child("thicknessScale").Fail("a scale of at least 0", r.thicknessScale);
    });
}

void RopeLineRenderer::OnCreate() {
    if (!Object().GetComponent<RopePathSmoother>()) Object().AddComponent<RopePathSmoother>();
}

void RopeLineRenderer::OnEnable() { GetScene().System<RopeWorld>().Register(*this); }

void RopeLineRenderer::OnDisable() {
    // FindSystem may return null, in which case there is nothing to unregister from.
    if (RopeWorld* w = GetScene().FindSystem<RopeWorld>()) w->Unregister(*this);
}

RopePathSmoother* RopeLineRenderer::Smoother() const { return Object().GetComponent<RopePathSmoother>(); }

void RopeLineRenderer::RebuildGeometry() {
    // Cleared before the rope check, so an object without a rope ends up with empty geometry, not
    // the last ribbon.
    geometry_.Clear();
    const Rope* rope = Object().GetComponent<Rope>();
    if (!rope) return;
    const RopePathSmoother* s = Smoother();
    // With no smoother on the object, the curve keeps every particle and gets one corner-cutting
    // pass.
    RopePathSmoother::BuildCurve(*rope, s ? s->decimation : 0.0f, s ? s->smoothing : 1, curve_, pieces_, scratch_);
    for (size_t k = 0; k < pieces_.size(); ++k) {
        size_t first = static_cast<size_t>(pieces_[k]);
        size_t end = k + 1 < pieces_.size() ? static_cast<size_t>(pieces_[k + 1]) : curve_.size();
        if (end - first < 2) continue;
        for (size_t i = first; i < end; ++i) {
            const RopeCurvePoint& p = curve_[i];
            // The tangent runs from the previous point to the next, and is one-sided at a piece's
            // ends so it never reaches across a tear.
            Vec3 a = curve_[i > first ? i - 1 : i].position;
            Vec3 b = curve_[i + 1 < end ? i + 1 : i].position;
            Vec3 tangent = (b - a).Normalized();
            uint32_t base = static_cast<uint32_t>(geometry_.vertices.size());
            for (float side : {-1.0f, 1.0f}) {
                RopeLineVertex v;
                v.position = p.position;
                v.tangent = tangent;
                v.side = side;
                v.halfWidth = p.radius * thicknessScale;
                v.uv = {side > 0 ? textureScale.x : 0.0f, p.distance * textureScale.y};
                v.color = p.color;
                geometry_.vertices.push_back(v);
            }
            // Indices base + 2 and base + 3 belong to the next point, pushed by the next
            // iteration. The last point of a piece starts no quad, which leaves the gap between
            // pieces open.
            if (i + 1 < end) {
                // Quad between this point's pair (base, base + 1) and the next one's.
                for (uint32_t idx : {base, base + 2, base + 1, base + 1, base + 2, base + 3})
                    geometry_.indices.push_back(idx);
            }
        }
    }
}
