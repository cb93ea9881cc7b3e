#pragma once
// SoundManager: sound effects on one audio source, each at a random pitch within
// [lowPitchRange, highPitchRange], overlapping one another; and the volume switches of the
// effects and the background music. The pitch comes from a generator seeded by `randomSeed`, so
// a replayed session sounds — and dumps — the same.
//
// PlaySfx() / StopSfx() and PlayMusic() / StopMusic() only set a source's volume to 1 or 0: they
// neither start nor stop playback, and a muted effects source stays muted for later effects.
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class AudioSource;

namespace VORLA_COMMON {

class SoundManager : public Component {
public:
    static void Reflect(TypeBuilder<SoundManager>& type);
    static InstanceRef<SoundManager> Instance;

    Ref<AudioSource> sfxSource;
    Ref<AudioSource> bgmSource;
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    AudioClipRef hitPlayer, hitEnemy, spawn, collect, powerup;
    int32_t randomSeed = 1;

    // A one-shot of `clip` on the effects source at a random pitch (`volumeScale` of the
    // source's volume: a cue may be quieter than the rest).
    void PlaySfx(const AudioClipRef& clip, float volumeScale = 1.0f);
    // The clip from the start on the effects source, at its current pitch.
    void PlaySingle(AudioClipRef clip);
    void StopSfxClip(AudioClipRef clip);
    void PlaySfx();
    void StopSfx();
    void PlayMusic();
    void StopMusic();

protected:
    void OnCreate() override;

private:
    AudioSource* Source(const Ref<AudioSource>& source, const char* field) const;
    Random random_;
};

}  // namespace VORLA_COMMON
