#pragma once
// AudioSource: plays clips. Its main voice is `clip`, started from the beginning by Play() and
// ended by Stop(); PlayOneShot() adds an overlapping voice that plays its clip once to the end
// (two one-shots in a row both sound — the second never cuts the first). Every voice of the
// source follows the source's `volume`, `pitch` and `mute` as they are now, so muting a source
// silences what it is playing and what it plays later.
//
// Voices advance in real time (not scaled by Time.timeScale, like sound on any device), mixed by
// AudioSystem after OnLateUpdate. Stop() ends the main voice and the one-shots. Disabling the
// source stops it. The dump shows the clip, volume and pitch (fields) and what is sounding.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

class AudioSource : public Component {
public:
    static void Reflect(TypeBuilder<AudioSource>& type);

    AudioClipRef clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed: 2 is an octave up
    bool loop = false;    // the main voice repeats
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1.0f);
    // The main voice or a one-shot is sounding.
    bool IsPlaying() const { return !voices_.empty(); }
    size_t VoiceCount() const { return voices_.size(); }

    // Adds `frames` of this source's voices to the stereo buffer (when `stereo` is not null) at
    // `outRate` frames per second, and advances them; finished voices end.
    void Mix(float* stereo, size_t frames, int outRate);

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in clip frames
        float volumeScale = 1.0f;
        bool main = false;
    };
    std::vector<Voice> voices_;
};
