/*
 * Opens an SDL output device and feeds it by queueing, with no audio callback. Open either returns
 * a running device or undoes its own SDL setup and reports why. Queue then keeps the waiting audio
 * between a silent lead and a latency cap.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <vector>

namespace {
constexpr size_t kBytesPerFrame = 2 * sizeof(float);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    // Only the rate may differ from the request; SDL converts the format and channels itself. The
    // mixer must therefore use the rate obtained, kept in rate_.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    d->device_ = id;
    d->rate_ = have.freq > 0 ? have.freq : want.freq;
    // SDL opens devices paused, so nothing would play without this.
    SDL_PauseAudioDevice(id, 0);
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t SdlAudioDevice::QueuedFrames() const { return SDL_GetQueuedAudioSize(device_) / kBytesPerFrame; }

void SdlAudioDevice::QueueSilence(size_t frames) {
    std::vector<float> zeros(frames * 2, 0.0f);
    SDL_QueueAudio(device_, zeros.data(), static_cast<Uint32>(frames * kBytesPerFrame));
}

void SdlAudioDevice::Queue(const float* stereo, size_t frames) {
    if (frames == 0) return;
    const size_t lead = static_cast<size_t>(kLeadSeconds * static_cast<float>(rate_));
    const size_t cap = static_cast<size_t>(kMaxLatencySeconds * static_cast<float>(rate_));
    // At 44100 Hz the lead is about 1764 frames and the cap about 6615: with 6000 waiting, 735
    // more would pass the cap, so the queue restarts from silence.
    if (!started_ || QueuedFrames() + frames > cap) {
        // Starting, or behind after a stall: what is queued would play late, so start afresh.
        SDL_ClearQueuedAudio(device_);
        QueueSilence(lead);
        started_ = true;
    }
    SDL_QueueAudio(device_, stereo, static_cast<Uint32>(frames * kBytesPerFrame));
}
