/*
 * Turns each frame's real time into a whole number of output frames and mixes that many from the
 * registered sources. Sources add into one shared buffer, which is then clamped and queued. A
 * device that wants no samples gets null, while the voices still advance.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/IAudioDevice.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"

void AudioSystem::Add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.emplace_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return r.Get() == &source || !r; });
}

void AudioSystem::OnPreRender(float) {
    IAudioDevice& device = scene_.GetEngine().Audio();
    carry_ += static_cast<double>(scene_.GetEngine().Time().unscaledDeltaTime) * device.SampleRate();
    // A frame time is a float: 1/60 s of 44.1 kHz must give 735 frames, not 734.9999.
    double whole = std::floor(carry_ + 1e-3);
    // The carry may dip slightly below zero: 734.9999 counts as 735 and leaves -0.0001 for the
    // next frame to absorb.
    carry_ -= whole;
    MixFrames(static_cast<size_t>(whole));
}

void AudioSystem::MixFrames(size_t frames) {
    if (frames == 0) return;
    IAudioDevice& device = scene_.GetEngine().Audio();
    float* out = nullptr;
    if (device.WantsSamples()) {
        // Zeroed each time because sources add to what is there.
        buffer_.assign(frames * 2, 0.0f);
        out = buffer_.data();
    }
    for (const Ref<AudioSource>& r : sources_) {
        if (AudioSource* s = r.Get()) s->Mix(out, frames, device.SampleRate());
    }
    if (out) {
        // Sums can leave the device's range: two sources at 0.8 reach 1.6.
        for (float& v : buffer_) v = std::clamp(v, -1.0f, 1.0f);
        device.Queue(out, frames);
    } else {
        device.Queue(nullptr, frames);
    }
}
