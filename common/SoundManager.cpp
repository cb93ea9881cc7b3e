/*
 * Plays effects and switches volumes on two audio sources that are set from outside. Every
 * playback call and switch first fetches its source through Source, which logs and returns null
 * when the reference is empty, so the call then does nothing. The effects source is shared state:
 * the pitch, clip and volume one call leaves on it are there for the next.
 */
#include "common/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(SoundManager)

InstanceRef<SoundManager> SoundManager::Instance;

void SoundManager::Reflect(TypeBuilder<SoundManager>& type) {
    type.Doc("Sound effects on sfxSource at a random pitch in [lowPitchRange, highPitchRange] (seeded by "
             "randomSeed), overlapping; volume switches for the effects (PlaySfx/StopSfx) and the music "
             "(PlayMusic/StopMusic).");
    type.Field("sfxSource", &SoundManager::sfxSource, "the audio source of every effect");
    type.Field("bgmSource", &SoundManager::bgmSource, "the audio source of the background music");
    type.Field("lowPitchRange", &SoundManager::lowPitchRange, "lowest random effect pitch");
    type.Field("highPitchRange", &SoundManager::highPitchRange, "highest random effect pitch");
    type.Field("hitPlayer", &SoundManager::hitPlayer, "clip of HIT_PLAYER");
    type.Field("hitEnemy", &SoundManager::hitEnemy, "clip of HIT_ENEMY");
    type.Field("spawn", &SoundManager::spawn, "clip of SPAWN");
    type.Field("collect", &SoundManager::collect, "clip of COLLECT");
    type.Field("powerup", &SoundManager::powerup, "clip of POWERUP");
    type.Field("randomSeed", &SoundManager::randomSeed, "seed of the pitch variation");
    // PlaySfx is overloaded, so the casts pick which one each entry registers; both go under the
    // same name and differ by their arguments.
    type.Method("PlaySfx", static_cast<void (SoundManager::*)()>(&SoundManager::PlaySfx), "unmute the effects");
    type.Method("PlaySfx", static_cast<void (SoundManager::*)(const AudioClipRef&, float)>(&SoundManager::PlaySfx),
                "play a clip once on the effects source at a random pitch, over what it plays");
    type.Method("StopSfx", &SoundManager::StopSfx, "mute the effects");
    type.Method("PlayMusic", &SoundManager::PlayMusic, "unmute the music");
    type.Method("StopMusic", &SoundManager::StopMusic, "mute the music");
    type.Method("PlaySingle", &SoundManager::PlaySingle, "play a clip from the start on the effects source");
    type.Method("StopSfxClip", &SoundManager::StopSfxClip, "set the effects source's clip and stop it");
}

void SoundManager::OnCreate() {
    Instance = this;
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 seeds with
    // 4294967295, not with the largest 64-bit value.
    random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)));
    // Effects start unmuted whatever volume the source was given. A stored mute must therefore be
    // applied after this; the music source isn't touched.
    if (AudioSource* s = sfxSource.Get()) s->volume = 1.0f;
}

AudioSource* SoundManager::Source(const Ref<AudioSource>& source, const char* field) const {
    AudioSource* s = source.Get();
    if (!s) Log::Error("SoundManager on " + Object().Path() + ": " + field + " is not set");
    return s;
}

void SoundManager::PlaySfx(const AudioClipRef& clip, float volumeScale) {
    AudioSource* s = Source(sfxSource, "sfxSource");
    if (!s) return;
    // Drawn only once the source is known to exist, so a call without one doesn't advance the
    // random sequence. The pitch stays on the source and also applies to a later PlaySingle.
    s->pitch = random_.Range(lowPitchRange, highPitchRange);
    s->clip = clip;
    s->PlayOneShot(clip, volumeScale);
}

void SoundManager::PlaySingle(AudioClipRef clip) {
    AudioSource* s = Source(sfxSource, "sfxSource");
    if (!s) return;
    s->clip = std::move(clip);
    s->Play();
}

void SoundManager::StopSfxClip(AudioClipRef clip) {
    AudioSource* s = Source(sfxSource, "sfxSource");
    if (!s) return;
    // The clip is replaced even though nothing is started, so it is the source's clip from here
    // on.
    s->clip = std::move(clip);
    s->Stop();
}

void SoundManager::PlaySfx() {
    // Sets full volume rather than restoring an earlier one: a source that was at 0.5 before
    // StopSfx comes back at 1.
    if (AudioSource* s = Source(sfxSource, "sfxSource")) s->volume = 1.0f;
}

void SoundManager::StopSfx() {
    if (AudioSource* s = Source(sfxSource, "sfxSource")) s->volume = 0.0f;
}

void SoundManager::PlayMusic() {
    if (AudioSource* s = Source(bgmSource, "bgmSource")) s->volume = 1.0f;
}

void SoundManager::StopMusic() {
    if (AudioSource* s = Source(bgmSource, "bgmSource")) s->volume = 0.0f;
}

}  // namespace VORLA_COMMON
