/*
 * Builds a lit mesh of boxes along a spline: two rows for the rails, then one box per sleeper.
 * Geometry is the way in; it compares a key of the current inputs with the key of the last build
 * and calls Rebuild only when they differ. Rebuild samples the track by distance and hands a
 * centre and three half-extent axes to AddBox, which emits quads through AddQuad. A new setting
 * that affects the mesh must also go into Key, or changing it leaves the old mesh in place.
 */
#include "platform/render/TrackRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/SplineTrack.h"

REGISTER_COMPONENT(TrackRenderer)

namespace {
// Rails are drawn as straight pieces this long (world units): smooth at the curves the levels use.
constexpr float kRailPiece = 0.5f;
// Most pieces and sleepers one track draws: bounds the mesh of a very long track.
constexpr int kMaxPieces = 20000;

// The corners go round the face in order and split into triangles 0-1-2 and 0-2-3; all four share
// one normal, so edges shade hard.
void AddQuad(TriangleBatch<LitVertex>& b, Vec3 a, Vec3 c, Vec3 d, Vec3 e, Vec3 normal, ColorRGBA color) {
    const uint32_t base = b.Base();
    for (Vec3 p : {a, c, d, e}) b.vertices.push_back({p, normal, color});
    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A box from its centre and three half-extent axes (right, up, forward), every face outwards.
void AddBox(TriangleBatch<LitVertex>& b, Vec3 c, Vec3 r, Vec3 u, Vec3 f, ColorRGBA color) {
    // Five quads, 20 vertices and 30 indices per box: there is no bottom face. The corner orders
    // assume Cross(r, u) points along f; with a mirrored set of axes the faces would wind inwards.
    const Vec3 nr = r.Normalized(), nu = u.Normalized(), nf = f.Normalized();
    AddQuad(b, c + u - r - f, c + u - r + f, c + u + r + f, c + u + r - f, nu, color);   // top
    AddQuad(b, c + r - u - f, c + r + u - f, c + r + u + f, c + r - u + f, nr, color);   // right
    AddQuad(b, c - r - u + f, c - r + u + f, c - r + u - f, c - r - u - f, -nr, color);  // left
    AddQuad(b, c + f - u + r, c + f + u + r, c + f + u - r, c + f - u - r, nf, color);   // front
    AddQuad(b, c - f - u - r, c - f + u - r, c - f + u + r, c - f - u + r, -nf, color);  // back
}
}  // namespace

void TrackRenderer::Reflect(TypeBuilder<TrackRenderer>& type) {
    type.Doc("Draws the SplineTrack on its object as two rails on sleepers.");
    type.Field("gauge", &TrackRenderer::gauge, "distance between the rails' centres, world units");
    type.Field("railWidth", &TrackRenderer::railWidth, "width of each rail");
    type.Field("railHeight", &TrackRenderer::railHeight, "height of the rails' tops above the track's curve");
    type.Field("sleeperSpacing", &TrackRenderer::sleeperSpacing, "distance between sleepers along the track");
    type.Field("sleeperWidth", &TrackRenderer::sleeperWidth, "size of a sleeper along the track");
    type.Field("sleeperLength", &TrackRenderer::sleeperLength, "size of a sleeper across the track");
    type.Field("sleeperHeight", &TrackRenderer::sleeperHeight, "thickness of a sleeper");
    type.Field("railColor", &TrackRenderer::railColor, "colour of the rails");
    type.Field("sleeperColor", &TrackRenderer::sleeperColor, "colour of the sleepers (alpha 0: none)");
    type.Validate([](const TrackRenderer& r, const ReadContext& ctx) {
        const std::pair<const char*, float> sizes[] = {{"gauge", r.gauge},
                                                       {"railWidth", r.railWidth},
                                                       {"railHeight", r.railHeight},
                                                       {"sleeperWidth", r.sleeperWidth},
                                                       {"sleeperLength", r.sleeperLength},
                                                       {"sleeperHeight", r.sleeperHeight}};
        for (auto [name, value] : sizes) {
            if (value < 0.0f || value > 100.0f) ctx.Child(name).Fail("a size from 0 to 100", value);
        }
        // Written as a negated comparison so that NaN is rejected too. The minimum also keeps the
        // division by the spacing in Rebuild away from zero.
        if (!(r.sleeperSpacing >= 0.1f)) ctx.Child("sleeperSpacing").Fail("at least 0.1", r.sleeperSpacing);
    });
}

TrackRenderer::Key TrackRenderer::CurrentKey() const {
    Key k;
    // Without a track the revision stays 0.
    if (const SplineTrack* track = GetComponent<SplineTrack>()) k.revision = track->Revision();
    k.position = GetTransform().Position();
    k.rotation = GetTransform().Rotation();
    const float s[7] = {gauge, railWidth, railHeight, sleeperSpacing, sleeperWidth, sleeperLength, sleeperHeight};
    std::copy(std::begin(s), std::end(s), k.settings);
    k.rail = railColor;
    k.sleeper = sleeperColor;
    return k;
}

const TriangleBatch<LitVertex>& TrackRenderer::Geometry() {
    Key key = CurrentKey();
    // hasBuilt_ forces the first build even if the key equals a default one. The returned
    // reference stays the same, but its contents are replaced by the next rebuild.
    if (!hasBuilt_ || !(key == built_)) {
        built_ = key;
        hasBuilt_ = true;
        Rebuild();
    }
    return geometry_;
}

void TrackRenderer::Rebuild() {
    // Cleared before the early returns, so a removed or zero-length track leaves an empty mesh
    // rather than the previous one.
    geometry_.Clear();
    const SplineTrack* track = GetComponent<SplineTrack>();
    if (!track) return;
    const float length = track->Length();
    if (length <= 0.0f) return;
    // Rails: a strip of top and two sides per rail, each piece a straight run between samples.
    const int pieces = std::min(kMaxPieces, std::max(1, static_cast<int>(std::ceil(length / kRailPiece))));
    SplineTrack::Sample previous = track->At(0.0f);
    for (int i = 1; i <= pieces; ++i) {
        // Distances are fractions of the whole length, so the last piece ends at the track's end.
        // A length of 10.2 gives 21 pieces of about 0.486; beyond 10000 units the piece count is
        // capped and the pieces grow longer instead.
        SplineTrack::Sample next = track->At(length * static_cast<float>(i) / static_cast<float>(pieces));
        const Vec3 along = next.position - previous.position;
        const Vec3 mid = (previous.position + next.position) * 0.5f;
        // Half the chord, as AddBox wants half extents. If two samples coincide, the tangent
        // supplies a direction and a tiny length, so normalising still has something to work on.
        const Vec3 forward = along.SqrLength() > 0.0f ? along * 0.5f : previous.tangent * 0.01f;
        // Crossing with world up keeps the rails level from side to side, while `up` below tilts
        // with the slope.
        const Vec3 side = Cross(Vec3::Up(), forward.Normalized()).Normalized();
        const Vec3 up = Cross(forward.Normalized(), side);
        for (float s : {-0.5f, 0.5f}) {
            // Lifting the centre by half the height puts the box's underside on the curve and its
            // top railHeight above it.
            const Vec3 centre = mid + side * (gauge * s) + up * (railHeight * 0.5f);
            // A little longer than the piece, so neighbouring pieces overlap at the bends.
            AddBox(geometry_, centre, side * (railWidth * 0.5f), up * (railHeight * 0.5f),
                   forward + forward.Normalized() * (railWidth * 0.5f), railColor);
        }
        // Each piece starts at the sample where the last one ended, so every point is sampled
        // once.
        previous = next;
    }
    if (sleeperColor.a <= 0.0f) return;
    // With length 10 and spacing 1.2 this gives 8 + 1 = 9 sleepers.
    const int sleepers = std::min(kMaxPieces, static_cast<int>(length / sleeperSpacing) + 1);
    // Centres the row by sharing the leftover between both ends: here 0.5 * (10 - 9.6) = 0.2, so
    // sleepers run from 0.2 to 9.8.
    const float first = 0.5f * (length - sleeperSpacing * static_cast<float>(sleepers - 1));
    for (int i = 0; i < sleepers; ++i) {
        SplineTrack::Sample s = track->At(first + sleeperSpacing * static_cast<float>(i));
        const Vec3 side = Cross(Vec3::Up(), s.tangent).Normalized();
        const Vec3 up = Cross(s.tangent, side);
        // Like the rails, a sleeper rests on the curve, with its top sleeperHeight above it.
        AddBox(geometry_, s.position + up * (sleeperHeight * 0.5f), side * (sleeperLength * 0.5f),
               up * (sleeperHeight * 0.5f), s.tangent * (sleeperWidth * 0.5f), sleeperColor);
    }
}
