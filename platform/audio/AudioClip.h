#pragma once
// AudioClip: a sound in memory — float samples, interleaved by channel (1 or 2), at its own
// sample rate. Clips come from WAV files in assets/sounds (read by SDL: PCM, float, A-law,
// mu-law, ADPCM; more channels are mixed down to stereo), or are synthesized at load, so the
// game has sound without recorded assets:
//
//   "pop"          assets/sounds/pop.wav
//   "synth:pop"    a short synthesized effect — pop, click, hit, spawn, collect, powerup, win,
//                  lose, whoosh (a throw), thump (a landing), creak (strain), crack (a snap), buzz
//                  (a refusal), fanfare, sting (a loss), music (a soft 4-second loop)
//
// Clips load once and are shared (immutable).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldCodec.h"

class AudioClip {
public:
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, in [-1, 1]

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
    }

    // "synth:<kind>" or the name of a WAV file of assets/sounds (without .wav), loaded once.
    // Throws LoadError naming the file when it is missing or not a WAV file we can read.
    static std::shared_ptr<const AudioClip> Load(const std::string& name);
    // Decodes a WAV file's bytes; throws LoadError "<displayName>: <what is wrong>".
    static AudioClip Decode(std::string_view bytes, const std::string& name, const std::string& displayName);
    // 16-bit PCM WAV bytes of the clip.
    static std::string ToWav(const AudioClip& clip);
    // The synthesized effects, by kind ("pop", ...); false when there is no such kind.
    static bool Synthesize(std::string_view kind, AudioClip& out);
    static const std::vector<std::string_view>& SynthKinds();
};

// A field holding a clip, written in files as its name ("synth:pop", "pop"), or null.
struct AudioClipRef {
    std::shared_ptr<const AudioClip> clip;

    const AudioClip* operator->() const { return clip.get(); }
    const AudioClip* Get() const { return clip.get(); }
    explicit operator bool() const { return clip != nullptr; }
    bool operator==(const AudioClipRef& o) const { return clip == o.clip; }
    std::string Name() const { return clip ? clip->name : std::string(); }
};

template <>
struct FieldCodec<AudioClipRef> {
    static std::string TypeName() { return "audio clip"; }
    static void Read(AudioClipRef& out, const Json& j, const ReadContext& ctx);
    static Json Write(const AudioClipRef& c) { return c ? Json(c->name) : Json(nullptr); }
};
