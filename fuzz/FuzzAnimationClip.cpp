// Animation clips: a clip file either parses into a clip whose poses are finite at every time,
// or stops with a LoadError.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/anim/AnimationClip.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/LoadError.h"

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json j;
    // A result here means the bytes didn't read as JSON, so only readable JSON goes on to the clip
    // parser.
    if (JsonReader::Parse(fuzz::Bytes(data, size), j)) return 0;
    AnimationClip clip;
    try {
        clip = AnimationClip::Parse(j, "FUZZ", "assets/anims/FUZZ.json");
    } catch (const LoadError&) {
        return 0;
    }
    // Before the start, at it, inside, at the end and far past it: a clip of length 2 is asked for
    // -2, 0, 0.74, 2 and 2e9.
    for (const double time : {-1.0, 0.0, 0.37, 1.0, 1e9}) {
        const float t = clip.ClipTime(time * clip.length);
        // The negated range catches NaN as well: both comparisons are false for it, so the whole
        // test is true.
        if (!(t >= 0 && t <= clip.length)) fuzz::Broken("a clip time outside the clip");
        for (const AnimationClip::Track& track : clip.tracks) {
            AnimationClip::Pose pose = AnimationClip::Sample(track, t);
            // A pose may leave out position, scale or rotation; an unset one is skipped and only a
            // set one must be finite.
            if ((pose.position && !Finite(*pose.position)) || (pose.scale && !Finite(*pose.scale)) ||
                (pose.rotation && !(std::isfinite(pose.rotation->x) && std::isfinite(pose.rotation->y) &&
                                    std::isfinite(pose.rotation->z) && std::isfinite(pose.rotation->w)))) {
                fuzz::Broken("a pose that isn't finite in track " + track.part);
            }
        }
    }
    return 0;
}
