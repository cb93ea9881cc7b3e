#pragma once
// SdlAudioDevice: plays the engine's mixed sound through SDL2 (32-bit float stereo, queued). The
// engine mixes each frame's worth of sound on the main thread; this only queues it. The queue
// is kept short: a little lead when playback starts, so a late frame doesn't click, and when a
// stall lets it grow past the latency cap the old audio is dropped instead of playing late.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/IAudioDevice.h"

class SdlAudioDevice final : public IAudioDevice {
public:
    // The default output device; null and a reason when none opens (no sound card, no server).
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int SampleRate() const override { return rate_; }
    bool WantsSamples() const override { return true; }
    void Queue(const float* stereo, size_t frames) override;

    // Frames waiting to be played.
    size_t QueuedFrames() const;

    static constexpr float kLeadSeconds = 0.04f;
    static constexpr float kMaxLatencySeconds = 0.15f;

private:
    SdlAudioDevice() = default;
    void QueueSilence(size_t frames);
    uint32_t device_ = 0;
    int rate_ = 44100;
    bool started_ = false;
};
