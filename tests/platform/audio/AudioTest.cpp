#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/LoadError.h"
#include "tests/support/TestEngine.h"

namespace {
// Keeps what the mixer queues, at 1000 frames a second so counts are easy to read.
class CaptureDevice final : public IAudioDevice {
public:
    int SampleRate() const override { return 1000; }
    bool WantsSamples() const override { return true; }
    void Queue(const float* stereo, size_t frames) override {
        samples.insert(samples.end(), stereo, stereo + 2 * frames);
    }
    std::vector<float> samples;
};

// A clip of `frames` frames of a constant level, at 1000 Hz.
AudioClipRef Constant(float level, size_t frames) {
    auto c = std::make_shared<AudioClip>();
    c->name = "constant";
    c->sampleRate = 1000;
    c->samples.assign(frames, level);
    return {c};
}

struct Fixture {
    TestEngine t;
    CaptureDevice* device;
    AudioSource* source;
    Fixture() {
        auto d = std::make_unique<CaptureDevice>();
        device = d.get();
        t.engine().SetAudioDevice(std::move(d));
        Scene& s = t.Load(R"({ "objects": [ { "name": "S", "components": [ { "type": "AudioSource" } ] } ] })");
        source = s.FindObject("S")->GetComponent<AudioSource>();
    }
    // Left-channel samples mixed by the next frame of `seconds`.
    std::vector<float> Frame(float seconds) {
        device->samples.clear();
        t.RunFrame(seconds);
        std::vector<float> left;
        for (size_t i = 0; i < device->samples.size(); i += 2) left.push_back(device->samples[i]);
        return left;
    }
};
}  // namespace

// One-shots overlap and add up; each ends on its own; volume applies to what is sounding now.
TEST(AudioSource, OneShotsOverlapAndFollowTheSourceVolume) {
    Fixture f;
    f.source->PlayOneShot(Constant(0.25f, 100));
    f.source->PlayOneShot(Constant(0.25f, 50));
    std::vector<float> out = f.Frame(0.08f);
    ASSERT_EQ(out.size(), 80u);
    EXPECT_FLOAT_EQ(out[10], 0.5f);   // both sound
    EXPECT_FLOAT_EQ(out[60], 0.25f);  // the short one has ended
    EXPECT_EQ(f.source->VoiceCount(), 1u);
    f.source->volume = 0.0f;
    out = f.Frame(0.01f);
    EXPECT_FLOAT_EQ(out[5], 0.0f);
    EXPECT_TRUE(f.source->IsPlaying());  // muted, still playing
    f.Frame(0.02f);
    EXPECT_FALSE(f.source->IsPlaying());
}

// Pitch is playback speed: at 2 a clip lasts half as long; Play restarts the main voice, Stop
// ends everything.
TEST(AudioSource, PitchPlayAndStop) {
    Fixture f;
    f.source->clip = Constant(1.0f, 100);
    f.source->pitch = 2.0f;
    f.source->Play();
    f.Frame(0.049f);
    EXPECT_TRUE(f.source->IsPlaying());
    f.Frame(0.002f);
    EXPECT_FALSE(f.source->IsPlaying());

    f.source->pitch = 1.0f;
    f.source->loop = true;
    f.source->Play();
    f.source->PlayOneShot(Constant(0.5f, 1000));
    f.Frame(0.25f);
    EXPECT_EQ(f.source->VoiceCount(), 2u);  // the looping main voice is still there
    f.source->Stop();
    EXPECT_FALSE(f.source->IsPlaying());
}

TEST(AudioClip, WavRoundTripAndBadFiles) {
    AudioClip clip;
    clip.name = "x";
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    AudioClip back = AudioClip::Decode(AudioClip::ToWav(clip), "x", "x.wav");
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    ASSERT_EQ(back.samples.size(), clip.samples.size());
    for (size_t i = 0; i < clip.samples.size(); ++i) EXPECT_NEAR(back.samples[i], clip.samples[i], 1.0f / 16384);

    std::string good = AudioClip::ToWav(clip);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a WAV"},
        {"no data chunk", good.substr(0, 36), "data chunk"},
        {"ADPCM without its coefficients",
         [&] {
             auto b = good;
             b[20] = 2;
             return b;
         }(),
         "ADPCM"},
        // Ogg Vorbis isn't read: the system's stb_vorbis corrupts memory on damaged files.
        {"Ogg Vorbis", "OggS" + good.substr(4), "not a WAV file"},

        {"silly rate",
         [&] {
             auto b = good;
             b[24] = 1;
             b[25] = 0;
             b[26] = 0;
             return b;
         }(),
         "sample rate"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::Decode(c.bytes, "x", "assets/sounds/x.wav");
            ADD_FAILURE() << c.what;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // More channels than two are mixed down to stereo.
    AudioClip surround = clip;
    surround.channels = 6;
    surround.samples.assign(6 * 10, 0.25f);
    AudioClip mixed = AudioClip::Decode(AudioClip::ToWav(surround), "x", "x.wav");
    EXPECT_EQ(mixed.channels, 2);
    EXPECT_EQ(mixed.samples.size(), 2u * 10);
    // A data chunk that claims more than the file holds is read as far as it goes.
    std::string truncated = good.substr(0, good.size() - 4);
    EXPECT_EQ(AudioClip::Decode(truncated, "x", "x").samples.size(), 4u);
    std::string claimsGigabytes = good;  // and nothing is allocated for what isn't there
    claimsGigabytes.replace(40, 4, "\xa7\xa5\xbc\x8b");
    EXPECT_EQ(AudioClip::Decode(claimsGigabytes, "x", "x").samples.size(), 6u);
}

// The bundled WAV files and every synthesized kind load; unknown names fail at the field.
TEST(AudioClip, ShippedAndSynthesizedClipsLoad) {
    for (std::string_view kind : AudioClip::SynthKinds()) {
        auto c = AudioClip::Load("synth:" + std::string(kind));
        EXPECT_GT(c->Length(), 0.02f) << kind;
        float peak = 0;
        for (float s : c->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f) << kind;
        EXPECT_LE(peak, 1.0f) << kind;
    }
    EXPECT_GT(AudioClip::Load("pop")->Length(), 0.0f);
    for (const char* bad : {"synth:kazoo", "no_such_sound", "../levels/project"}) {
        TestEngine t;
        try {
            t.Load(std::string(R"({ "objects": [ { "name": "S", "components": [ { "type": "AudioSource", "clip": ")") +
                   bad + R"(" } ] } ] })");
            ADD_FAILURE() << bad;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/clip"), std::string::npos) << e.what();
        }
    }
}
