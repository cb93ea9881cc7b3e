/*
 * Checks that a SplineTrack is addressed by distance along its curve and that a SplineFollower
 * moves by that distance. TrackScene builds a scene text from two JSON fragments, Track and Car
 * fetch the two components, and the tests compare At() and Length() with known geometry. The
 * follower test steps time by hand and then checks the car's pose against At() for the expected
 * distance. The last test covers the pose of the track's object and settings that must fail to
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/LoadError.h"
#include "platform/services/SplineFollower.h"
#include "platform/services/SplineTrack.h"
#include "tests/support/TestEngine.h"

namespace {
// A closed track through eight points of a circle of radius 10 round (0, 0, 0), or an open
// S-bend; a follower "Car" on it.
std::string TrackScene(const std::string& track, const std::string& follower) {
    // Each fragment is pasted after a comma inside its component's braces, so it must be a
    // non-empty list of keys and values without a trailing comma. The follower finds the track by
    // the id "track", not by its name.
    return R"({"objects": [{"id": "track", "name": "Track", "components": [{"type": "SplineTrack", )" + track +
           R"(}]}, {"name": "Car", "components": [{"type": "SplineFollower", "track": {"ref": "track"}, )" + follower +
           "}]}]}";
}
std::string Circle() {
    std::string pts;
    // Points lie 45 degrees apart and the first is not repeated at the end: "closed" joins the
    // eighth back to it.
    for (int i = 0; i < 8; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        pts += (i ? ", [" : "[") + std::to_string(10 * std::cos(a)) + ", 0, " + std::to_string(10 * std::sin(a)) + "]";
    }
    return R"("closed": true, "points": [)" + pts + "]";
}
const char* kSBend = R"("points": [[0, 0, 0], [10, 0, 0], [14, 0, 8], [24, 0, 10], [40, 0, 10]])";

// Both helpers dereference without a check, so the scene must hold the named object with its
// component.
SplineTrack& Track(TestEngine& t) { return *t.scene().FindObject("Track")->GetComponent<SplineTrack>(); }
SplineFollower& Car(TestEngine& t) { return *t.scene().FindObject("Car")->GetComponent<SplineFollower>(); }
}  // namespace

TEST(SplineTrack, StraightTrackIsMeasuredAndClampedExactly) {
    TestEngine t;
    t.Load(TrackScene(R"("points": [[0, 0, 0], [10, 0, 0]])", R"("followSpeed": 0)"));
    SplineTrack& track = Track(t);
    EXPECT_NEAR(track.Length(), 10.0f, 1e-4f);
    struct Case {
        float distance;
        Vec3 position;
    } cases[] = {{0, {0, 0, 0}}, {4, {4, 0, 0}}, {10, {10, 0, 0}}, {-3, {0, 0, 0}}, {12, {10, 0, 0}}};
    // An open track clamps: -3 gives the start and 12 the end, with the tangent still pointing
    // along the track.
    for (const Case& c : cases) {
        SplineTrack::Sample s = track.At(c.distance);
        EXPECT_NEAR(Distance(s.position, c.position), 0.0f, 1e-4f) << c.distance;
        EXPECT_NEAR(Dot(s.tangent, Vec3::Right()), 1.0f, 1e-5f) << c.distance;
    }
}

// Equal steps of distance are equal steps along the curve, through the bends and round the
// closure of a closed track; the curve passes through its points.
TEST(SplineTrack, DistanceIsArcLengthAlongCurvesAndRoundClosedTracks) {
    for (const std::string& shape : {Circle(), std::string(kSBend)}) {
        TestEngine t;
        t.Load(TrackScene(shape, R"("followSpeed": 0)"));
        SplineTrack& track = Track(t);
        const float length = track.Length();
        const int n = 200;
        const float step = length / n;
        float shortest = 1e9f, longest = 0;
        // Chords between equally spaced distances may differ by less than 1% of a step. The
        // S-bend's points are unevenly spaced, with gaps from about 9 to 16, so stepping evenly
        // through each segment's own parameter would give visibly unequal chords.
        for (int i = 0; i < n; ++i) {
            float chord = Distance(track.At(step * i).position, track.At(step * (i + 1)).position);
            shortest = std::min(shortest, chord);
            longest = std::max(longest, chord);
        }
        EXPECT_LT((longest - shortest) / step, 0.01f) << shape;
        for (Vec3 p : track.points) {
            float nearest = 1e9f;
            // Looks at four times as many samples as above, to come close enough to each control
            // point for the 0.02 limit.
            for (int i = 0; i <= 4 * n; ++i) nearest = std::min(nearest, Distance(track.At(step * i / 4).position, p));
            EXPECT_LT(nearest, 0.02f) << shape;
        }
    }
    TestEngine t;
    t.Load(TrackScene(Circle(), R"("followSpeed": 0)"));
    EXPECT_NEAR(Track(t).Length(), 2 * 3.14159265f * 10, 0.6f);  // eight points of a circle: nearly round
    // A closed track wraps where an open one clamps: the length plus 3 is the same place as 3.
    EXPECT_NEAR(Distance(Track(t).At(Track(t).Length() + 3).position, Track(t).At(3).position), 0.0f, 1e-3f);
}

// The follower covers followSpeed per second along the track, turned along it with the world
// up; at the end of an open track it stops or loops; 0 holds it.
TEST(SplineFollower, MovesAtItsSpeedAlongTheTrackAndStopsOrLoopsAtTheEnd) {
    struct Case {
        const char* follower;
        float seconds;
        float distance;   // expected at the end; -1: the track's length
        float travelled;  // path covered, -1: not checked (a loop jumps back)
    } cases[] = {
        {R"("followSpeed": 5)", 2.0f, 10.0f, 10.0f},
        {R"("followSpeed": 0, "distance": 7)", 2.0f, 7.0f, 0.0f},
        {R"("followSpeed": 20, "atEnd": "Stop")", 3.0f, -1.0f, -1.0f},
        {R"("followSpeed": 20, "atEnd": "Loop")", 3.0f, 60.0f, -1.0f},  // taken modulo the length
        {R"("followSpeed": -4, "distance": 10, "atEnd": "Stop")", 5.0f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.Load(TrackScene(kSBend, c.follower));
        const float length = Track(t).Length();
        // Puts the car on the track so that the path is measured from there. The expected values
        // allow no travel in this frame: 100 steps of 0.02 s at speed 5 already make up the 10.
        t.RunFrame();
        Vec3 last = t.scene().FindObject("Car")->GetTransform().Position();
        float travelled = 0.0f;
        for (int i = 0; i < static_cast<int>(c.seconds * 50); ++i) {
            t.RunFrame(0.02f);
            Vec3 p = t.scene().FindObject("Car")->GetTransform().Position();
            travelled += Distance(last, p);
            last = p;
        }
        // The S-bend's chords alone add up to about 45, so the looping car wraps once at 60 and
        // the stopping one reaches the end. Distances of 0, 7 and 10 pass through fmod unchanged.
        float expected = c.distance < 0 ? length : std::fmod(c.distance, length);
        EXPECT_NEAR(Car(t).distance, expected, 0.01f) << c.follower;
        Transform& tf = t.scene().FindObject("Car")->GetTransform();
        EXPECT_NEAR(Distance(tf.Position(), Track(t).At(expected).position), 0.0f, 1e-3f) << c.follower;
        EXPECT_NEAR(Dot(tf.Forward(), Track(t).At(expected).tangent), 1.0f, 1e-3f) << c.follower;
        // The points of the S-bend share one height, so the car's up must match the world's
        // exactly, without roll.
        EXPECT_NEAR(Dot(tf.Up(), Vec3::Up()), 1.0f, 1e-4f) << c.follower;
        if (c.travelled >= 0) {
            // The sum of the small chords stands for the path length. For speed -4 from distance
            // 10, the car covers 10 in 2.5 s and then holds at 0 for the rest of the 5 s.
            EXPECT_NEAR(travelled, c.travelled, 0.05f) << c.follower;
        }
    }
}

TEST(SplineTrack, TheObjectsPoseCarriesTheTrackAndBadSettingsAreLoadErrors) {
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Track", "position": [5, 1, 0], "rotation": [0, 90, 0], "scale": [3, 3, 3],
               "components": [{"type": "SplineTrack", "points": [[0, 0, 0], [0, 0, 10]]}]}]})");
    SplineTrack& track = Track(t);
    EXPECT_NEAR(track.Length(), 10.0f, 1e-4f);  // scale ignored
    // A turn of 90 degrees about y takes local +z to world +x, so the end (0, 0, 10) becomes (10,
    // 0, 0) plus the object's (5, 1, 0). With the scale applied it would be 30 away instead.
    EXPECT_NEAR(Distance(track.At(10).position, {15, 1, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(Dot(track.At(5).tangent, Vec3::Right()), 1.0f, 1e-5f);

    // The follower's fragment is the same valid one as in other tests, so the error has to come
    // from the track's settings.
    for (const char* bad : {R"("points": [[0, 0, 1e6]])", R"("closed": 1)"}) {
        TestEngine e;
        EXPECT_THROW(e.Load(TrackScene(bad, R"("followSpeed": 0)")), LoadError) << bad;
    }
}
