#pragma once
// AnimationClip: keyframed poses for the named parts of a character rig, read from
// assets/anims/<NAME>.json:
//
//   { "length": 1.0, "loop": true,
//     "parts": { "ArmL": [ {"time": 0,   "rotation": [0, 0, 20]},
//                          {"time": 0.5, "rotation": [0, 0, -20], "position": [-0.4, 1.0, 0]} ],
//                "Hips": [ {"time": 0, "position": [0, 1.3, 0]} ] } }
//
// Each key sets any of a part's local position, rotation (Euler degrees) and scale at `time`
// (seconds, ascending, within [0, length]); between keys values are interpolated (rotations by
// slerp), before the first and after the last key they hold. A part is a descendant object of
// the animation player's object with that name. Clips load once and are shared (immutable).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/FieldCodec.h"

class AnimationClip {
public:
    template <class T>
    struct Key {
        float time;
        T value;
    };
    struct Track {
        std::string part;
        std::vector<Key<Vec3>> position;
        std::vector<Key<Quat>> rotation;
        std::vector<Key<Vec3>> scale;
    };
    struct Pose {
        std::optional<Vec3> position;
        std::optional<Quat> rotation;
        std::optional<Vec3> scale;
    };

    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Track> tracks;

    // The clip assets/anims/<name>.json, loaded once. Throws LoadError naming the clip file (and
    // the JSON path) when it is missing or malformed.
    static std::shared_ptr<const AnimationClip> Load(const std::string& name);
    // A clip from JSON; `displayName` names it in messages.
    static AnimationClip Parse(const Json& j, const std::string& name, const std::string& displayName);

    // The track's values at clip time t (seconds, already wrapped or clamped to [0, length]).
    static Pose Sample(const Track& track, float t);
    // Wraps (looping) or clamps a playing time into the clip.
    float ClipTime(double time) const;
};

// A field holding a clip, written in files as the clip's name ("IDLE"), or null.
struct AnimationClipRef {
    std::shared_ptr<const AnimationClip> clip;

    const AnimationClip* operator->() const { return clip.get(); }
    const AnimationClip* Get() const { return clip.get(); }
    explicit operator bool() const { return clip != nullptr; }
    bool operator==(const AnimationClipRef& o) const { return clip == o.clip; }
    std::string Name() const { return clip ? clip->name : std::string(); }
};

template <>
struct FieldCodec<AnimationClipRef> {
    static std::string TypeName() { return "animation clip"; }
    static void Read(AnimationClipRef& out, const Json& j, const ReadContext& ctx);
    static Json Write(const AnimationClipRef& c) { return c ? Json(c->name) : Json(nullptr); }
};

// A list of clips that several components share: copying the field shares the list, so
// replacing a clip in it changes it for every holder. Instantiate gives a copy its own list.
struct AnimationClipList {
    std::shared_ptr<std::vector<AnimationClipRef>> items = std::make_shared<std::vector<AnimationClipRef>>();

    size_t Size() const { return items->size(); }
    // The clip at `index`, or an empty reference when out of range.
    AnimationClipRef At(int64_t index) const;
    bool SharesWith(const AnimationClipList& o) const { return items == o.items; }
};

template <>
struct FieldCodec<AnimationClipList> {
    static std::string TypeName() { return "list of animation clip"; }
    static void Read(AnimationClipList& out, const Json& j, const ReadContext& ctx);
    static Json Write(const AnimationClipList& l) { return FieldCodec<std::vector<AnimationClipRef>>::Write(*l.items); }
    static void Remap(AnimationClipList& l, const RemapContext&) {
        l.items = std::make_shared<std::vector<AnimationClipRef>>(*l.items);
    }
};
