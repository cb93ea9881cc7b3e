#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/assets/AssetPaths.h"
#include "platform/core/FileIo.h"
#include "platform/core/FileLimits.h"
#include "platform/core/Random.h"
#include "platform/core/Trig.h"
#include "platform/scene/LoadError.h"

// [SECTION] Sound files

namespace {
// Decoded samples of one clip: six minutes of stereo at 44.1 kHz, 128 MB of floats (what a
// 16 MB ADPCM file, four bits a sample, can hold).
constexpr size_t kMaxSamples = size_t{32} << 20;

[[noreturn]] void Bad(const std::string& displayName, const std::string& what) {
    throw LoadError(displayName + ": " + what);
}

// WAV through SDL's own loader: PCM of any width, float, A-law, mu-law and the ADPCM kinds,
// in up to 8 channels (mixed down to stereo).
AudioClip DecodeWav(std::string_view bytes, const std::string& displayName) {
    // SDL allocates what a chunk's header claims before it reads the chunk: a chunk that says
    // it runs past the end of the file is cut to what the file holds (SDL reads a truncated
    // last chunk as far as it goes).
    std::string file(bytes);
    auto patch = [&](size_t at, size_t available) {
        uint32_t length = static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
                          static_cast<uint8_t>(file[at + 2]) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(file[at + 3])) << 24;
        if (length <= available) return length;
        for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<char>(available >> (8 * i));
        return static_cast<uint32_t>(available);
    };
    patch(4, file.size() - 8);
    for (size_t at = 12; at + 8 <= file.size();) {
        const size_t length = patch(at + 4, file.size() - at - 8);
        at += 8 + length + (length & 1u);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!rw) Bad(displayName, SDL_GetError());
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length))
        Bad(displayName, std::string("not a WAV file we can read: ") + SDL_GetError());
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, SDL_FreeWAV);
    AudioClip clip;
    clip.sampleRate = wav.freq;
    clip.channels = std::min<int>(wav.channels, 2);
    if (clip.sampleRate < 8000 || clip.sampleRate > 192000) {
        Bad(displayName, "unsupported sample rate " + std::to_string(clip.sampleRate) + " (8000 to 192000 Hz)");
    }
    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)>
        stream(SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS, static_cast<Uint8>(clip.channels),
                                  wav.freq),
               SDL_FreeAudioStream);
    if (!stream) Bad(displayName, "unsupported sample layout (" + std::string(SDL_GetError()) + ")");
    const size_t inFrame = SDL_AUDIO_BITSIZE(wav.format) / 8u * wav.channels;
    length -= static_cast<Uint32>(length % inFrame);  // whole frames only
    if (length / inFrame * static_cast<size_t>(clip.channels) > kMaxSamples) Bad(displayName, "too long for a sound");
    if (SDL_AudioStreamPut(stream.get(), buffer, static_cast<int>(length)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
        Bad(displayName, SDL_GetError());
    }
    clip.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())) / sizeof(float));
    int got = SDL_AudioStreamGet(stream.get(), clip.samples.data(),
                                 static_cast<int>(clip.samples.size() * sizeof(float)));
    if (got < 0) Bad(displayName, SDL_GetError());
    clip.samples.resize(static_cast<size_t>(got) / sizeof(float));
    clip.samples.resize(clip.samples.size() - clip.samples.size() % static_cast<size_t>(clip.channels));
    return clip;
}

}  // namespace

AudioClip AudioClip::Decode(std::string_view bytes, const std::string& name, const std::string& displayName) {
    if (bytes.size() > FileLimits::kSoundBytes)
        Bad(displayName, "larger than " + ByteSizeText(FileLimits::kSoundBytes));
    AudioClip clip;
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        Bad(displayName, "not a WAV file (no RIFF/WAVE header)");
    }
    clip = DecodeWav(bytes, displayName);
    clip.name = name;
    for (float& v : clip.samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return clip;
}

std::string AudioClip::ToWav(const AudioClip& clip) {
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(t[i]);
    };
    auto ch = static_cast<uint16_t>(clip.channels);
    auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(ch);
    put32(static_cast<uint32_t>(clip.sampleRate));
    put32(static_cast<uint32_t>(clip.sampleRate) * ch * 2u);
    put16(static_cast<uint16_t>(ch * 2u));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (float s : clip.samples) {
        auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(static_cast<uint16_t>(v));
    }
    return out;
}

// [SECTION] Synthesized effects

namespace {
constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A tone whose frequency glides from f0 to f1 over `seconds`, under an exponential decay.
void Glide(std::vector<float>& out, float seconds, float f0, float f1, float decay, float gain, size_t at = 0) {
    auto n = static_cast<size_t>(seconds * kRate);
    if (out.size() < at + n) out.resize(at + n, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = f0 + (f1 - f0) * (t / seconds);
        phase += kTwoPi * f / kRate;
        float attack = std::min(1.0f, t / 0.004f);  // no click at the start
        out[at + i] += gain * attack * std::exp(-decay * t) * Trig::Sin(phase);
    }
}

void Noise(std::vector<float>& out, float seconds, float decay, float gain) {
    auto n = static_cast<size_t>(seconds * kRate);
    if (out.size() < n) out.resize(n, 0.0f);
    Random r(7);
    float lp = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        lp += 0.25f * ((r.Value() * 2.0f - 1.0f) - lp);
        out[i] += gain * std::exp(-decay * t) * lp;
    }
}

// A square-ish buzz: odd harmonics of f, flat then quickly released.
void Buzz(std::vector<float>& out, float seconds, float f, float gain) {
    auto n = static_cast<size_t>(seconds * kRate);
    if (out.size() < n) out.resize(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t / 0.005f) * std::min(1.0f, (seconds - t) / 0.03f);
        float v = 0;
        for (int h = 1; h <= 7; h += 2) v += Trig::Sin(kTwoPi * f * static_cast<float>(h) * t) / static_cast<float>(h);
        out[i] += gain * env * v;
    }
}

// Noise through a resonance that sweeps from f0 to f1: a rush of air, or a creak when slow and
// narrow. `q` near 1 keeps the band narrow.
void Sweep(std::vector<float>& out, float seconds, float f0, float f1, float q, float gain, uint64_t seed) {
    auto n = static_cast<size_t>(seconds * kRate);
    if (out.size() < n) out.resize(n, 0.0f);
    Random r(seed);
    float y1 = 0, y2 = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = t / seconds;
        float f = f0 + (f1 - f0) * u;
        float w = kTwoPi * f / kRate;
        float y = (r.Value() * 2.0f - 1.0f) * (1.0f - q) + 2.0f * q * Trig::Cos(w) * y1 - q * q * y2;
        y2 = y1;
        y1 = y;
        float env = Trig::Sin(std::numbers::pi_v<float> * u);  // swells and fades
        out[i] += gain * env * y;
    }
}

const std::vector<std::string_view> kKinds = {"pop",   "click", "hit",     "spawn",  "collect", "powerup",
                                              "win",   "lose",  "music",   "whoosh", "thump",   "creak",
                                              "crack", "buzz",  "fanfare", "sting"};
}  // namespace

const std::vector<std::string_view>& AudioClip::SynthKinds() { return kKinds; }

bool AudioClip::Synthesize(std::string_view kind, AudioClip& out) {
    std::vector<float> s;
    if (kind == "pop") {
        Glide(s, 0.09f, 620, 210, 30, 0.8f);
    } else if (kind == "click") {
        Glide(s, 0.03f, 1500, 1400, 120, 0.6f);
    } else if (kind == "hit") {
        Noise(s, 0.2f, 22, 1.6f);
        Glide(s, 0.2f, 110, 70, 14, 0.7f);
    } else if (kind == "spawn") {
        Glide(s, 0.25f, 300, 900, 8, 0.6f);
    } else if (kind == "collect") {
        Glide(s, 0.1f, 880, 880, 18, 0.6f);
        Glide(s, 0.18f, 1320, 1320, 14, 0.6f, static_cast<size_t>(0.08f * kRate));
    } else if (kind == "powerup") {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i)
            Glide(s, 0.12f, notes[i], notes[i], 12, 0.5f, static_cast<size_t>(i * 0.07f * kRate));
    } else if (kind == "win") {
        const float notes[] = {523.25f, 659.25f, 783.99f};
        for (float f : notes) Glide(s, 0.7f, f, f, 4, 0.3f);
    } else if (kind == "lose") {
        Glide(s, 0.6f, 400, 140, 4, 0.6f);
    } else if (kind == "whoosh") {  // a rope thrown through the air
        Sweep(s, 0.26f, 500, 1800, 0.96f, 0.5f, 11);
    } else if (kind == "thump") {  // a rope end landing on a crate
        Glide(s, 0.18f, 150, 60, 20, 0.9f);
        Noise(s, 0.06f, 60, 0.8f);
    } else if (kind == "creak") {  // a rope straining: a slow, narrow, wavering band
        Sweep(s, 0.45f, 180, 240, 0.995f, 0.35f, 23);
        Glide(s, 0.45f, 95, 120, 3, 0.2f);
    } else if (kind == "crack") {  // a rope snapping: a sharp burst, then the whip
        Noise(s, 0.05f, 80, 2.0f);
        Sweep(s, 0.3f, 2500, 600, 0.97f, 0.35f, 31);
    } else if (kind == "buzz") {  // a tap that can't place
        Buzz(s, 0.16f, 110, 0.35f);
    } else if (kind == "fanfare") {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 3; ++i)
            Glide(s, 0.16f, notes[i], notes[i], 10, 0.4f, static_cast<size_t>(i * 0.13f * kRate));
        for (float f : {523.25f, 659.25f, 783.99f, 1046.5f})
            Glide(s, 0.9f, f, f, 3, 0.2f, static_cast<size_t>(0.39f * kRate));
    } else if (kind == "sting") {  // the level is lost: two falling notes
        Glide(s, 0.25f, 392, 370, 6, 0.5f);
        Glide(s, 0.6f, 311, 262, 4, 0.5f, static_cast<size_t>(0.22f * kRate));
    } else if (kind == "music") {
        // Eight soft notes of a pentatonic line, half a second each: loops seamlessly.
        const float notes[] = {392.0f, 440.0f, 523.25f, 587.33f, 523.25f, 440.0f, 392.0f, 329.63f};
        for (int i = 0; i < 8; ++i) {
            // Soft enough to sit under the effects at the music source's full volume.
            Glide(s, 0.5f, notes[i], notes[i], 5, 0.09f, static_cast<size_t>(i * 0.5f * kRate));
            Glide(s, 0.5f, notes[i] / 2, notes[i] / 2, 3, 0.06f, static_cast<size_t>(i * 0.5f * kRate));
        }
        s.resize(static_cast<size_t>(4.0f * kRate), 0.0f);
    } else {
        return false;
    }
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
    out.name = "synth:" + std::string(kind);
    out.sampleRate = kRate;
    out.channels = 1;
    out.samples = std::move(s);
    return true;
}

// [SECTION] Loading and the field codec

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& name) {
    // Clips are immutable assets, loaded once for the program's life.
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (name.rfind("synth:", 0) == 0) {
        AudioClip c;
        std::string kind = name.substr(6);
        if (!Synthesize(kind, c)) {
            std::string known;
            for (std::string_view k : kKinds) known += (known.empty() ? "" : ", ") + std::string(k);
            throw LoadError("no synthesized sound \"" + kind + "\" (" + known + ")");
        }
        clip = std::make_shared<const AudioClip>(std::move(c));
    } else {
        if (!IsValidAssetName(name) || name.find('.') != std::string::npos) {
            throw LoadError("\"" + name + "\" is not a sound name (letters, digits, '_' and '-', or synth:<kind>)");
        }
        std::string display = "assets/sounds/" + name + ".wav", why;
        std::optional<std::string> bytes = ReadRegularFile(AssetPath("sounds", name + ".wav"), FileLimits::kSoundBytes,
                                                           why);
        if (!bytes) throw LoadError(display + ": " + why);
        clip = std::make_shared<const AudioClip>(Decode(*bytes, name, display));
    }
    cache.emplace(name, clip);
    return clip;
}

void FieldCodec<AudioClipRef>::Read(AudioClipRef& out, const Json& j, const ReadContext& ctx) {
    if (j.is_null()) {
        out.clip.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("a sound name (a WAV file of assets/sounds, or synth:<kind>) or null", j);
    try {
        out.clip = AudioClip::Load(j.get<std::string>());
    } catch (const LoadError& e) {
        ctx.FailWith(std::string("audio clip: ") + e.what());
    }
}
