/*
 * Converts a rope's particles into the curve its renderers draw. BuildCurve walks the elements
 * piece by piece, thins out nearly straight particles, rounds the corners that remain, and appends
 * the result to one shared point array with the start index of each piece. The scratch vector
 * holds the piece being worked on and comes from the caller, so its storage can be reused between
 * calls.
 */
#include "platform/rope/RopePathSmoother.h"

#include <algorithm>

#include "platform/rope/Rope.h"
#include "platform/rope/RopeSolver.h"

REGISTER_COMPONENT(RopePathSmoother)

void RopePathSmoother::Reflect(TypeBuilder<RopePathSmoother>& type) {
    type.Doc("How a rope's renderers smooth its particles into a curve.");
    type.Field("decimation", &RopePathSmoother::decimation,
               "drop particles within this many diameters of the line through their neighbours (0 to 1)");
    type.Field("smoothing", &RopePathSmoother::smoothing, "corner-cutting passes (0 to 4)");
    type.Validate([](const RopePathSmoother& s, const ReadContext& ctx) {
        if (s.decimation < 0 || s.decimation > 1) ctx.Child("decimation").Fail("0 to 1", s.decimation);
        if (s.smoothing < 0 || s.smoothing > 4) ctx.Child("smoothing").Fail("0 to 4", s.smoothing);
    });
}

namespace {
// Measures to the segment, not the infinite line: t is clamped to its ends. When a and b coincide
// the division would be by zero, so the distance to a is used.
float DistanceToLine(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrLength();
    if (len2 <= 0.0f) return Distance(p, a);
    float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return Distance(p, a + ab * t);
}

// The distance along the curve stays 0 here because BuildCurve fills it in once the points are
// final.
RopeCurvePoint Mix(const RopeCurvePoint& a, const RopeCurvePoint& b, float t) {
    return {Lerp(a.position, b.position, t), a.radius + (b.radius - a.radius) * t, LerpUnclamped(a.color, b.color, t),
            0.0f};
}
}  // namespace

void RopePathSmoother::BuildCurve(const Rope& rope, float decimation, int smoothing, std::vector<RopeCurvePoint>& out,
                                  std::vector<int>& pieceStarts, std::vector<RopeCurvePoint>& scratch) {
    out.clear();
    pieceStarts.clear();
    const RopeSolver* solver = rope.Solver();
    if (!solver) return;
    const RopeParticles& P = solver->Particles();
    const auto& elements = rope.Elements();
    // Clamped here as well, since the values are plain arguments that need not have passed
    // Validate.
    decimation = std::clamp(decimation, 0.0f, 1.0f);
    smoothing = std::clamp(smoothing, 0, 4);
    auto point = [&](int i) {
        size_t k = static_cast<size_t>(i);
        return RopeCurvePoint{P.positions[k], P.radii[k], P.colors[k], 0.0f};
    };
    size_t e = 0;
    while (e < elements.size()) {
        // One piece: elements sharing particles.
        size_t end = e + 1;
        while (end < elements.size() && elements[end].particle1 == elements[end - 1].particle2) ++end;
        scratch.clear();
        scratch.push_back(point(elements[e].particle1));
        for (size_t k = e; k < end; ++k) {
            RopeCurvePoint p = point(elements[k].particle2);
            bool last = k + 1 == end;
            if (!last && decimation > 0.0f) {
                Vec3 next = P.positions[static_cast<size_t>(elements[k + 1].particle2)];
                // The segment starts at the last point kept, not at the previous particle, and a
                // piece's first and last particles always stay. With decimation 0.5 and radius
                // 0.1, a particle closer than 0.1 m to the segment is dropped.
                if (DistanceToLine(p.position, scratch.back().position, next) < decimation * 2.0f * p.radius) continue;
            }
            scratch.push_back(p);
        }
        // Each pass replaces every inner point by two, at 3/4 of the link before it and 1/4 of the
        // link after it, and keeps both ends. Points A, B, C become A, 3/4 of AB, 1/4 of BC, C, so
        // n points grow to 2n - 2. A two-point piece has no corner to cut.
        for (int pass = 0; pass < smoothing && scratch.size() > 2; ++pass) {
            size_t n = scratch.size();
            size_t base = out.size();
            out.push_back(scratch.front());
            for (size_t k = 0; k + 1 < n; ++k) {
                if (k > 0) out.push_back(Mix(scratch[k], scratch[k + 1], 0.25f));
                if (k + 2 < n) out.push_back(Mix(scratch[k], scratch[k + 1], 0.75f));
            }
            out.push_back(scratch.back());
            // The pass was written to the tail of `out`; it moves back to scratch and the tail is
            // cut off, leaving earlier pieces untouched.
            scratch.assign(out.begin() + static_cast<std::ptrdiff_t>(base), out.end());
            out.resize(base);
        }
        pieceStarts.push_back(static_cast<int>(out.size()));
        // Distance restarts at 0 for each piece and is measured along the smoothed points, not by
        // rest lengths.
        float dist = 0.0f;
        for (size_t k = 0; k < scratch.size(); ++k) {
            if (k > 0) dist += Distance(scratch[k].position, scratch[k - 1].position);
            scratch[k].distance = dist;
            out.push_back(scratch[k]);
        }
        e = end;
    }
}
