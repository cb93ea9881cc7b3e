/*
 * Turns clips into sound by keeping a list of voices, each with its own position in its clip. Play
 * and PlayOneShot add voices, and Mix resamples them into the caller's buffer, then drops the
 * finished ones. Playing means only that the list is not empty, so a voice counts from the moment
 * it is added, before any mix. Enabling registers the source with the scene's AudioSystem, which
 * calls Mix; disabling clears the voices and unregisters it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Doc("Plays sound clips (WAV files of assets/sounds, or synth:pop, synth:hit, ...): a main clip and "
             "overlapping one-shots, all at the source's volume and pitch.");
    type.Field("clip", &AudioSource::clip, "the main clip");
    type.Field("volume", &AudioSource::volume, "0 (silent) to 1");
    type.Field("pitch", &AudioSource::pitch, "playback speed, 0 to 3 (2 is an octave up)");
    type.Field("loop", &AudioSource::loop, "the main clip repeats");
    type.Field("mute", &AudioSource::mute, "silences every voice");
    type.Field("playOnAwake", &AudioSource::playOnAwake, "play the main clip when enabled");
    type.Method("Play", &AudioSource::Play, "play the main clip from the start");
    type.Method("Stop", &AudioSource::Stop, "stop everything the source plays");
    type.Validate([](const AudioSource& a, const ReadContext& ctx) {
        if (!(a.volume >= 0 && a.volume <= 1)) ctx.Child("volume").Fail("a volume between 0 and 1", a.volume);
        if (!(a.pitch >= 0 && a.pitch <= 3)) ctx.Child("pitch").Fail("a pitch between 0 and 3", a.pitch);
    });
}

void AudioSource::OnEnable() {
    GetScene().System<AudioSystem>().Add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    voices_.clear();
    if (AudioSystem* s = GetScene().FindSystem<AudioSystem>()) s->Remove(*this);
}

void AudioSource::Play() {
    // Only the main voice goes, so a restart leaves the one-shots sounding; with no clip set,
    // nothing replaces it.
    std::erase_if(voices_, [](const Voice& v) { return v.main; });
    if (clip) voices_.push_back({clip.clip, 0.0, 1.0f, true});
}

void AudioSource::Stop() { voices_.clear(); }

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot) return;
    voices_.push_back({shot.clip, 0.0, std::clamp(volumeScale, 0.0f, 1.0f), false});
}

void AudioSource::Mix(float* stereo, size_t frames, int outRate) {
    if (voices_.empty() || frames == 0 || outRate <= 0) return;
    float p = std::clamp(pitch, 0.0f, 3.0f);
    float gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    for (Voice& v : voices_) {
        const AudioClip& c = *v.clip;
        const auto length = static_cast<double>(c.Frames());
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps by
        // 0.5. Pitch 0 holds the voice in place without ending it.
        const double step = static_cast<double>(p) * c.sampleRate / outRate;
        const bool repeat = v.main && loop;
        // The reads and fmod below need at least one frame. An empty clip counts as past its end,
        // so the erase below removes it unless it is a looping main voice.
        if (length == 0) {
            v.position = 1;
            continue;
        }
        if (stereo) {
            float g = gain * v.volumeScale;
            size_t ch = static_cast<size_t>(c.channels);
            for (size_t i = 0; i < frames; ++i) {
                if (v.position >= length) {
                    if (!repeat) break;
                    // Keeping the overshoot stops loops from drifting: position 100.5 in a
                    // 100-frame clip resumes at 0.5.
                    v.position = std::fmod(v.position, length);
                }
                auto i0 = static_cast<size_t>(v.position);
                // The last frame blends into frame 0 when looping and into itself otherwise, so no
                // read passes the end.
                size_t i1 = i0 + 1 < c.Frames() ? i0 + 1 : (repeat ? 0 : i0);
                auto frac = static_cast<float>(v.position - static_cast<double>(i0));
                float l0 = c.samples[i0 * ch], l1 = c.samples[i1 * ch];
                // In a mono clip ch - 1 is 0, so the right side reads the left's sample.
                float r0 = c.samples[i0 * ch + ch - 1], r1 = c.samples[i1 * ch + ch - 1];
                stereo[2 * i] += g * (l0 + (l1 - l0) * frac);
                stereo[2 * i + 1] += g * (r0 + (r1 - r0) * frac);
                v.position += step;
            }
        } else {
            v.position += step * static_cast<double>(frames);
            if (repeat && v.position >= length) v.position = std::fmod(v.position, length);
        }
    }
    // The loop flag is read afresh, so clearing it mid-play lets the main voice finish its pass
    // and then end.
    std::erase_if(voices_, [&](const Voice& v) {
        return !(v.main && loop) && v.position >= static_cast<double>(v.clip->Frames());
    });
}

void AudioSource::DumpState(Json& out) const {
    out["isPlaying"] = IsPlaying();
    Json voices = Json::array();
    for (const Voice& v : voices_) voices.push_back(v.clip->name);
    out["voices"] = std::move(voices);
}
