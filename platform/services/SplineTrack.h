#pragma once
// SplineTrack: a smooth track through control points, for trains and other things that run on
// rails (SplineFollower moves an object along it).
//
// The curve is a centripetal Catmull-Rom spline (Barry-Goldman form, knot spacing the square root
// of the chord): it passes through every point, and unlike the uniform kind it makes no cusps or
// loops between unevenly spaced points. An open track runs from the first point to the last and
// leaves both ends straight (mirrored end points); a closed one joins the last point back to the
// first. The curve is measured by arc length — a table of finely spaced samples, built when the
// points change — so a distance along the track is a true distance in world units and a follower
// keeps its speed through the curves.
//
// The points are in the track object's frame: its position and rotation move and turn the
// track; its scale is ignored, so distances stay world units. A TrackRenderer draws it.
#include <vector>

#include <cstdint>
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

class SplineTrack : public Component {
public:
    static void Reflect(TypeBuilder<SplineTrack>& type);

    std::vector<Vec3> points;
    bool closed = false;

    struct Sample {
        Vec3 position;  // world
        Vec3 tangent;   // world, unit, towards greater distance
    };

    // World units from the first point to the last (open) or once round (closed).
    float Length() const;
    // The point `distance` along the track: clamped to [0, Length()] on an open track, taken
    // round on a closed one. With one point it is that point; with none, the object's position.
    Sample At(float distance) const;
    // Changes whenever the curve does (its points or closure), for caches of what is derived.
    uint64_t Revision() const;

    void DumpState(Json& out) const override;

private:
    struct Entry {
        int segment;
        float u;       // curve parameter within the segment, 0..1
        float length;  // arc length from the track's start
    };
    void Build() const;
    int SegmentCount() const;
    Vec3 Point(int i) const;  // with the end mirrors of an open track
    Vec3 Evaluate(int segment, float u) const;
    Vec3 LocalAt(float distance) const;
    float Wrap(float distance) const;

    // The arc-length table, built from these points (rebuilt when they differ).
    mutable std::vector<Entry> table_;
    mutable std::vector<Vec3> builtPoints_;
    mutable bool builtClosed_ = false;
    mutable bool built_ = false;
    mutable uint64_t revision_ = 0;
};
