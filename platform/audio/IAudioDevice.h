#pragma once
// IAudioDevice: where the engine's mixed sound goes. The engine mixes every playing voice on the
// main thread, a frame's worth at a time (AudioSystem), and hands the device interleaved stereo
// float frames; the device only plays them. So voice timing, overlap and volume are the engine's
// own, deterministic and testable, and a backend is a thin sink:
//  - SilentAudioDevice (headless runs and tests): takes nothing, plays nothing;
//  - the SDL2 device (with the window work): SDL_OpenAudioDevice with AUDIO_F32, stereo, at
//    SampleRate(), and SDL_QueueAudio of what Queue receives, keeping the queue short (drop the
//    oldest audio rather than let latency grow when the game stalls). When no device opens, the
//    application keeps the silent one.
#include <cstddef>
#include <cstdint>

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Output frames per second.
    virtual int SampleRate() const = 0;
    // False: the mixer skips producing samples and only advances the voices (same timing).
    virtual bool WantsSamples() const = 0;
    // `frames` interleaved stereo frames (left, right), each sample in [-1, 1].
    virtual void Queue(const float* stereo, size_t frames) = 0;
};

// The device of headless runs: no sound card needed, nothing played.
class SilentAudioDevice final : public IAudioDevice {
public:
    int SampleRate() const override { return 44100; }
    bool WantsSamples() const override { return false; }
    void Queue(const float*, size_t frames) override { framesQueued += frames; }

    uint64_t framesQueued = 0;
};
