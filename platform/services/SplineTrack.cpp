/*
 * Turns control points into a curve that can be queried by distance travelled. Build samples the
 * segments into table_, whose entries pair a segment and its parameter u with the length so far.
 * LocalAt searches that table and evaluates the curve there, and At adds the object's transform
 * and a tangent. The table is a cache that const methods refresh on demand, so `points` and
 * `closed` can be edited directly, and even a const query may write to it.
 */
#include "platform/services/SplineTrack.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(SplineTrack)

namespace {
// Samples per segment: about one every 10 cm of chord, so the table's straight pieces miss the
// curve's length by well under a part in a thousand.
constexpr float kSampleSpacing = 0.1f;
// These bounds override the spacing for chords below 0.8 units, which still get 8 samples, and
// above 102.4, which get 1024.
constexpr int kMinSamples = 8;
constexpr int kMaxSamples = 1024;
// Half the span of the difference that gives the tangent, world units.
constexpr float kTangentStep = 0.05f;
// What a level file may ask for: keeps the table's size and its sums bounded.
constexpr size_t kMaxPoints = 4096;
constexpr float kMaxCoordinate = 100000.0f;
}  // namespace

void SplineTrack::Reflect(TypeBuilder<SplineTrack>& type) {
    type.Doc("A track through control points (a smooth centripetal Catmull-Rom curve, measured by arc length), "
             "open or closed. The points are in the object's frame (its position and rotation apply, its scale not). "
             "SplineFollower moves objects along it; a TrackRenderer draws it.");
    type.Field("points", &SplineTrack::points, "control points the track passes through, in order");
    type.Field("closed", &SplineTrack::closed, "the last point joins back to the first");
    type.Validate([](const SplineTrack& t, const ReadContext& ctx) {
        // The messages spell the limits out as text, so they have to change together with
        // kMaxPoints and kMaxCoordinate.
        if (t.points.size() > kMaxPoints) ctx.Child("points").FailWith("at most 4096 points");
        for (size_t i = 0; i < t.points.size(); ++i) {
            const Vec3 p = t.points[i];
            if (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) > kMaxCoordinate) {
                ctx.Child("points").Child(i).Fail("a point within 100000 units of the object",
                                                  FieldCodec<Vec3>::Write(p));
            }
        }
    });
}

// Three points make 2 segments when open and 3 when closed, the last running back to the first
// point. Below two points the count is 0, so Build doesn't evaluate a curve that has no neighbours
// to use.
int SplineTrack::SegmentCount() const {
    const int n = static_cast<int>(points.size());
    if (n < 2) return 0;
    return closed ? n : n - 1;
}

Vec3 SplineTrack::Point(int i) const {
    const int n = static_cast<int>(points.size());
    // The remainder of a negative index is negative in C++, hence the second step: with 4 points,
    // -1 gives point 3 and 5 gives point 1.
    if (closed) return points[static_cast<size_t>(((i % n) + n) % n)];
    // Past either end of an open track the neighbour is mirrored through the end point, which
    // gives Evaluate its outer control point. This needs at least two points.
    if (i < 0) return points[0] * 2.0f - points[1];
    if (i >= n) return points[static_cast<size_t>(n - 1)] * 2.0f - points[static_cast<size_t>(n - 2)];
    return points[static_cast<size_t>(i)];
}

Vec3 SplineTrack::Evaluate(int segment, float u) const {
    const Vec3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1), p3 = Point(segment + 2);
    // Knots spaced by the square root of the chord (centripetal); a repeated point gets a tiny
    // interval instead of a division by zero.
    auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(Distance(a, b)), 1e-4f); };
    const float t0 = 0.0f, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    // u = 0 is the point at `segment` and u = 1 the one after it; p0 and p3 only shape the bend
    // between them.
    const float t = t1 + (t2 - t1) * u;
    // Blends linearly from a at knot ta to b at knot tb, read at t. Three rounds of it reduce four
    // points to three, two and one. In the first round a1 and a3 are read outside their own knots,
    // so t must not be clamped here.
    auto mix = [t](Vec3 a, Vec3 b, float ta, float tb) {
        return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
    };
    const Vec3 a1 = mix(p0, p1, t0, t1), a2 = mix(p1, p2, t1, t2), a3 = mix(p2, p3, t2, t3);
    const Vec3 b1 = mix(a1, a2, t0, t2), b2 = mix(a2, a3, t1, t3);
    return mix(b1, b2, t1, t2);
}

void SplineTrack::Build() const {
    // Compares the whole point list, so a query takes time in proportion to the number of points
    // even when nothing has changed.
    if (built_ && builtClosed_ == closed && builtPoints_ == points) return;
    built_ = true;
    ++revision_;
    builtClosed_ = closed;
    builtPoints_ = points;
    table_.clear();
    const int segments = SegmentCount();
    float length = 0.0f;
    for (int s = 0; s < segments; ++s) {
        const float chord = Distance(Point(s), Point(s + 1));
        const int samples = std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)), kMinSamples, kMaxSamples);
        Vec3 previous = Evaluate(s, 0.0f);
        // Only the first segment adds an entry at u = 0; a later one begins where the previous
        // segment's last entry, at u = 1, left off.
        if (s == 0) table_.push_back({0, 0.0f, 0.0f});
        for (int k = 1; k <= samples; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(samples);
            const Vec3 p = Evaluate(s, u);
            // Adding distances means the lengths never decrease along the table, which the binary
            // search in LocalAt relies on.
            length += Distance(previous, p);
            previous = p;
            table_.push_back({s, u, length});
        }
    }
}

uint64_t SplineTrack::Revision() const {
    Build();
    return revision_;
}

float SplineTrack::Length() const {
    Build();
    return table_.empty() ? 0.0f : table_.back().length;
}

float SplineTrack::Wrap(float distance) const {
    const float length = Length();
    // A NaN or infinite distance reads as the start. For finite ones on a track of 10, a closed
    // track turns 12 into 2 and -3 into 7, while an open one clamps them to 10 and 0.
    if (length <= 0.0f || !std::isfinite(distance)) return 0.0f;
    if (!closed) return std::clamp(distance, 0.0f, length);
    float d = std::fmod(distance, length);
    return d < 0.0f ? d + length : d;
}

Vec3 SplineTrack::LocalAt(float distance) const {
    Build();
    if (points.empty()) return {};
    // A single point has no segments, so it answers for every distance.
    if (table_.empty()) return points[0];
    const float d = Wrap(distance);
    // Finds the first entry at or beyond d; together with the entry before it, it brackets the
    // distance.
    auto it = std::lower_bound(table_.begin(), table_.end(), d,
                               [](const Entry& e, float value) { return e.length < value; });
    if (it == table_.begin()) return Evaluate(it->segment, it->u);
    if (it == table_.end()) --it;
    const Entry& b = *it;
    const Entry& a = *(it - 1);
    const float span = b.length - a.length;
    // With entries at 2.0 and 2.1, d = 2.05 gives 0.5. The fraction is applied to u and the curve
    // evaluated again, so the result lies on the curve and not on the chord between two samples.
    const float f = span > 0.0f ? (d - a.length) / span : 0.0f;
    // Neighbouring entries share a segment, or the first starts the next one at u = 0.
    const float ua = a.segment == b.segment ? a.u : 0.0f;
    return Evaluate(b.segment, ua + (b.u - ua) * f);
}

SplineTrack::Sample SplineTrack::At(float distance) const {
    const Transform& tf = GetTransform();
    const Quat rotation = tf.Rotation();
    const Vec3 origin = tf.Position();
    const Vec3 local = LocalAt(distance);
    // The object's scale is left out, so lengths measured in local space also hold in the world.
    // The object's forward stands in as tangent until a direction is found.
    Sample s{origin + rotation * local, rotation * Vec3::Forward()};
    const float length = Length();
    if (length <= 0.0f) {
        if (points.size() >= 2) s.tangent = rotation * (points[1] - points[0]).Normalized();
        return s;
    }
    // The difference across a short stretch; an open track's ends look one way only.
    float ahead = distance + kTangentStep, behind = distance - kTangentStep;
    if (!closed) {
        // Clamping first keeps the stretch inside the track: a distance of 12 on a track of 10
        // looks from 9.95 to 10. A closed track needs none of this because LocalAt wraps both
        // ends.
        const float d = Wrap(distance);
        ahead = std::min(d + kTangentStep, length);
        behind = std::max(d - kTangentStep, 0.0f);
    }
    const Vec3 direction = LocalAt(ahead) - LocalAt(behind);
    // Where the two ends of the stretch nearly coincide there is no direction to normalize, and
    // the forward default stays.
    if (direction.SqrLength() > 1e-12f) s.tangent = rotation * direction.Normalized();
    return s;
}

void SplineTrack::DumpState(Json& out) const { out["length"] = FloatForJson(Length()); }
