/*
 * Loads animation clips from JSON, caches them by name and works out their poses. A clip field
 * holds a name, which goes through Load to Parse. For playback, ClipTime maps a running time into
 * the clip and Sample interpolates each channel there. Interpolate depends on Parse for keys in
 * time order and on Sample for lists that aren't empty.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "platform/assets/AssetPaths.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/LoadError.h"

namespace {
template <class T>
T Interpolate(const std::vector<AnimationClip::Key<T>>& keys, float t) {
    // Outside the keyed range the nearest end value is held, with no extrapolation. These two
    // tests also ensure that the search below finds a key with another one before it.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key at or after t. With keys at 0, 1 and 3 and t = 2, i stops at 2, and u is
    // (2 - 1) / 2 = 0.5.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    if constexpr (std::is_same_v<T, Quat>) {
        // Rotations are turned along the arc, as a plain Lerp of quaternions would not keep unit
        // length.
        return Quat::Slerp(a.value, b.value, u);
    } else {
        return Lerp(a.value, b.value, u);
    }
}
}  // namespace

// The steps after each Fail or FailWith count on those calls not returning: \"length\", for one,
// is read with no further test. displayName serves only the error messages.
AnimationClip AnimationClip::Parse(const Json& j, const std::string& name, const std::string& displayName) {
    ReadContext ctx;
    ctx.file = displayName;
    AnimationClip clip;
    clip.name = name;
    if (!j.is_object()) ctx.Fail("an object with \"length\", \"loop\" and \"parts\"", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "length" && it.key() != "loop" && it.key() != "parts") {
            // Rejecting unknown keys means that a misspelt \"loop\" is reported instead of being
            // ignored.
            ctx.Child(it.key()).FailWith("unknown key \"" + it.key() + "\" (length, loop, parts)");
        }
    }
    if (!j.contains("length")) ctx.FailWith("missing \"length\"");
    FieldCodec<float>::Read(clip.length, j["length"], ctx.Child("length"));
    // ClipTime divides by the length when looping, so a length of 0 would give no valid time.
    if (!(clip.length > 0)) ctx.Child("length").Fail("a length above 0 seconds", j["length"]);
    if (j.contains("loop")) FieldCodec<bool>::Read(clip.loop, j["loop"], ctx.Child("loop"));
    if (!j.contains("parts")) return clip;
    const Json& parts = j["parts"];
    ReadContext pc = ctx.Child("parts");
    if (!parts.is_object()) pc.Fail("an object of part name to list of keys", parts);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        ReadContext tc = pc.Child(it.key());
        const Json& keys = it.value();
        if (!keys.is_array() || keys.empty()) tc.Fail("a non-empty list of keys", keys);
        Track track;
        track.part = it.key();
        // Lies below every accepted time, so a first key at 0 passes the order test.
        float last = -1.0f;
        for (size_t i = 0; i < keys.size(); ++i) {
            ReadContext kc = tc.Child(i);
            const Json& k = keys[i];
            if (!k.is_object() || !k.contains("time"))
                kc.Fail("a key {\"time\", \"position\", \"rotation\", \"scale\"}", k);
            float time = 0;
            FieldCodec<float>::Read(time, k["time"], kc.Child("time"));
            if (time < 0 || time > clip.length) kc.Child("time").Fail("a time within the clip's length", k["time"]);
            // Equal times are allowed and make a jump: with two inner keys at 1.0, Interpolate
            // gives the first one's value at 1.0 and starts from the second just after.
            if (time < last) kc.Child("time").Fail("keys in ascending time", k["time"]);
            last = time;
            // Each channel gets its own list, so a key may leave some out. If position appears
            // only at time 0 and rotation at 0 and 1, the position is held for the whole clip
            // while the rotation moves.
            for (auto kt = k.begin(); kt != k.end(); ++kt) {
                const std::string& key = kt.key();
                if (key == "time") continue;
                if (key == "position") {
                    Vec3 v;
                    FieldCodec<Vec3>::Read(v, kt.value(), kc.Child(key));
                    track.position.push_back({time, v});
                } else if (key == "rotation") {
                    Quat q;
                    FieldCodec<Quat>::Read(q, kt.value(), kc.Child(key));
                    track.rotation.push_back({time, q});
                } else if (key == "scale") {
                    Vec3 v;
                    FieldCodec<Vec3>::Read(v, kt.value(), kc.Child(key));
                    track.scale.push_back({time, v});
                } else {
                    kc.Child(key).FailWith("unknown key \"" + key + "\" (time, position, rotation, scale)");
                }
            }
        }
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& name) {
    // Clips are immutable assets, loaded once for the program's life.
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::string display = "assets/anims/" + name + ".json";
    // Checked before a path is built from the name. The separate test for a dot refuses names that
    // bring their extension, such as run.json, which would become run.json.json.
    if (!IsValidAssetName(name) || name.find('.') != std::string::npos) {
        throw LoadError("\"" + name + "\" is not a clip name (letters, digits, '_' and '-')");
    }
    std::string path = AssetPath("anims", name + ".json");
    std::error_code ec;
    // The error_code overload doesn't throw for file system errors, so those too end in a
    // LoadError, which the field reader catches.
    if (!std::filesystem::is_regular_file(path, ec)) throw LoadError(display + ": no such animation clip");
    auto clip = std::make_shared<const AnimationClip>(Parse(ReadJsonFile(path, display), name, display));
    // Reached only after a successful parse, so a failed clip isn't cached and the next request
    // tries the file again.
    cache.emplace(name, clip);
    return clip;
}

AnimationClip::Pose AnimationClip::Sample(const Track& track, float t) {
    Pose p;
    // A channel without keys is left as a new Pose has it.
    if (!track.position.empty()) p.position = Interpolate(track.position, t);
    if (!track.rotation.empty()) p.rotation = Interpolate(track.rotation, t);
    if (!track.scale.empty()) p.scale = Interpolate(track.scale, t);
    return p;
}

float AnimationClip::ClipTime(double time) const {
    double len = static_cast<double>(length);
    if (loop) {
        // Wrapping is done in double, so a long running time keeps its fraction before the cast to
        // float. With length 2, a time of 5 gives 1, and -0.5 gives 1.5, because fmod keeps the
        // sign and the length is added. Without loop, the same times give 2 and 0.
        double w = std::fmod(time, len);
        if (w < 0) w += len;
        return static_cast<float>(w);
    }
    return static_cast<float>(std::clamp(time, 0.0, len));
}

void FieldCodec<AnimationClipRef>::Read(AnimationClipRef& out, const Json& j, const ReadContext& ctx) {
    if (j.is_null()) {
        out.clip.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("an animation clip name (a file of assets/anims) or null", j);
    try {
        out.clip = AnimationClip::Load(j.get<std::string>());
    } catch (const LoadError& e) {
        // Load knows only the clip's name; passing its message through ctx ties the error to the
        // field that asked for it.
        ctx.FailWith(std::string("animation clip: ") + e.what());
    }
}

AnimationClipRef AnimationClipList::At(int64_t index) const {
    // An index out of range, negative ones included, gives an empty reference and not an error, so
    // callers have to expect one without a clip.
    if (index < 0 || index >= static_cast<int64_t>(items->size())) return {};
    return (*items)[static_cast<size_t>(index)];
}

void FieldCodec<AnimationClipList>::Read(AnimationClipList& out, const Json& j, const ReadContext& ctx) {
    std::vector<AnimationClipRef> v;
    FieldCodec<std::vector<AnimationClipRef>>::Read(v, j, ctx);
    // Makes a new vector instead of changing the shared one, so copies of the list that hold the
    // old vector keep their clips.
    out.items = std::make_shared<std::vector<AnimationClipRef>>(std::move(v));
}
