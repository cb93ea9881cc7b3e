#include "platform/audio/AudioClip.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>

#include "platform/assets/AssetPaths.h"
#include "platform/core/Random.h"
#include "platform/scene/LoadError.h"

// [SECTION] WAV files

namespace {
constexpr size_t kMaxWavBytes = 64u << 20;  // a minute of CD audio is 10 MB

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Bad(const std::string& displayName, const std::string& what) {
    throw LoadError(displayName + ": " + what);
}
}  // namespace

AudioClip AudioClip::FromWav(const std::vector<uint8_t>& bytes, const std::string& name,
                             const std::string& displayName) {
    if (bytes.size() > kMaxWavBytes) Bad(displayName, "too large for a sound effect (over 64 MB)");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Bad(displayName, "not a WAV file (no RIFF/WAVE header)");
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = U32(chunk + 4);
        size_t body = pos + 8;
        if (size > bytes.size() - body) size = bytes.size() - body;  // a truncated last chunk
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) Bad(displayName, "fmt chunk too short");
            const uint8_t* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            bits = U16(f + 14);
            if (format == 0xFFFE && size >= 26) format = U16(f + 24);  // WAVE_FORMAT_EXTENSIBLE
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
        }
        pos = body + size + (size & 1u);
    }
    if (!format) Bad(displayName, "no fmt chunk");
    if (!data) Bad(displayName, "no data chunk");
    bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) Bad(displayName, "unsupported sample format (PCM 8/16/24/32-bit or 32-bit float only)");
    if (channels < 1 || channels > 2) Bad(displayName, "unsupported channel count (mono or stereo only)");
    if (rate < 8000 || rate > 192000) Bad(displayName, "unsupported sample rate " + std::to_string(rate));

    AudioClip clip;
    clip.name = name;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = channels;
    size_t bytesPer = bits / 8u;
    size_t count = dataSize / bytesPer;
    count -= count % channels;
    clip.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data + i * bytesPer;
        float v = 0;
        if (flt) {
            v = std::bit_cast<float>(U32(s));
            if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
            v = (static_cast<float>(s[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<float>(static_cast<int16_t>(U16(s))) / 32768.0f;
        } else if (bits == 24) {
            int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 | static_cast<uint32_t>(s[1]) << 16 |
                                             static_cast<uint32_t>(s[2]) << 24) >>
                        8;
            v = static_cast<float>(x) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(s))) / 2147483648.0f;
        }
        clip.samples[i] = std::clamp(v, -1.0f, 1.0f);
    }
    return clip;
}

std::vector<uint8_t> AudioClip::ToWav(const AudioClip& clip) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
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
        out[at + i] += gain * attack * std::exp(-decay * t) * std::sin(phase);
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
        for (int h = 1; h <= 7; h += 2) v += std::sin(kTwoPi * f * static_cast<float>(h) * t) / static_cast<float>(h);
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
        float y = (r.Value() * 2.0f - 1.0f) * (1.0f - q) + 2.0f * q * std::cos(w) * y1 - q * q * y2;
        y2 = y1;
        y1 = y;
        float env = std::sin(std::numbers::pi_v<float> * u);  // swells and fades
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
        std::string display = "assets/sounds/" + name + ".wav";
        std::ifstream in(AssetPath("sounds", name + ".wav"), std::ios::binary);
        if (!in) throw LoadError(display + ": no such sound file");
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        clip = std::make_shared<const AudioClip>(FromWav(bytes, name, display));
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
