#include <gtest/gtest.h>

#include <set>

#include "common/SoundManager.h"
#include "common/VFXManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::SoundManager;
using VORLA_COMMON::VFXManager;
using VORLA_COMMON::VFXName;

namespace {
std::string Effects(
    const std::string& sound = R"("hitEnemy": "synth:hit", "spawn": "synth:spawn", "collect": "synth:collect")",
    int seed = 1) {
    return R"({ "objects": [
      { "name": "Managers", "components": [
          { "type": "SoundManager", "sfxSource": {"ref": "sfx"}, "bgmSource": {"ref": "music"},
            "lowPitchRange": 0.9, "highPitchRange": 1.2, "randomSeed": )" +
           std::to_string(seed) + ", " + sound + R"( },
          { "type": "VFXManager", "hitEnemyFX": {"template": "burst"}, "spawnFX": {"template": "burst"} } ] },
      { "id": "sfx", "name": "Sfx", "components": [ { "type": "AudioSource", "volume": 0.3 } ] },
      { "id": "music", "name": "Music", "components": [ { "type": "AudioSource", "clip": "synth:music", "loop": true,
          "playOnAwake": true, "volume": 0.4 } ] } ],
      "templates": [ { "id": "burst", "name": "Burst", "rotation": [0, 90, 0], "components": [
          { "type": "ParticleSystem", "duration": 0.3, "burstCount": 10, "emissionRate": 0, "startLifetime": 0.5 } ] } ] })";
}

AudioSource* Sfx(Scene& s) { return s.FindObject("Sfx")->GetComponent<AudioSource>(); }
AudioSource* Music(Scene& s) { return s.FindObject("Music")->GetComponent<AudioSource>(); }
size_t Bursts(Scene& s) {
    size_t n = 0;
    for (SceneObject* o : s.AllObjects()) n += o->name == "Burst";
    return n;
}
}  // namespace

// Each effect gets its own pitch from the range, the same sequence for the same seed; effects in
// quick succession overlap. The scene's effects volume is raised to 1 on creation.
TEST(SoundManager, EffectsPitchInRangeOverlapAndRepeatPerSeed) {
    std::vector<float> pitches[3];
    for (int run = 0; run < 3; ++run) {
        TestEngine t;
        Scene& s = t.Load(Effects(R"("hitEnemy": "synth:hit")", run < 2 ? 1 : 2));
        SoundManager* sound = SoundManager::Instance.Get();
        EXPECT_EQ(Sfx(s)->volume, 1.0f);
        for (int i = 0; i < 20; ++i) {
            sound->PlaySfx(sound->hitEnemy);
            float p = Sfx(s)->pitch;
            EXPECT_GE(p, 0.9f);
            EXPECT_LE(p, 1.2f);
            pitches[run].push_back(p);
        }
        EXPECT_EQ(Sfx(s)->clip, sound->hitEnemy);
        EXPECT_EQ(Sfx(s)->VoiceCount(), 20u);  // none cut another
        t.RunFrames(2);
        EXPECT_EQ(Sfx(s)->VoiceCount(), 20u);
        t.RunFrames(30);  // the hit lasts 0.2 s at pitch ~1
        EXPECT_EQ(Sfx(s)->VoiceCount(), 0u);
    }
    EXPECT_EQ(pitches[0], pitches[1]);
    EXPECT_NE(pitches[0], pitches[2]);
    EXPECT_GT(std::set<float>(pitches[0].begin(), pitches[0].end()).size(), 10u);
}

// The volume switches only set volumes: muting effects silences later effects too, until
// PlaySfx(); PlaySingle keeps the pitch the last effect left; the music keeps playing.
TEST(SoundManager, VolumeSwitchesAndSinglePlays) {
    TestEngine t;
    Scene& s = t.Load(Effects());
    SoundManager* sound = SoundManager::Instance.Get();
    t.RunFrame();
    sound->StopSfx();
    sound->PlaySfx(sound->spawn);
    EXPECT_EQ(Sfx(s)->volume, 0.0f);
    EXPECT_TRUE(Sfx(s)->IsPlaying());
    sound->PlaySfx();
    EXPECT_EQ(Sfx(s)->volume, 1.0f);
    EXPECT_TRUE(Sfx(s)->IsPlaying());

    float pitch = Sfx(s)->pitch;
    sound->PlaySingle(sound->collect);
    EXPECT_EQ(Sfx(s)->pitch, pitch);
    EXPECT_EQ(Sfx(s)->clip, sound->collect);
    sound->StopSfxClip(sound->spawn);
    EXPECT_EQ(Sfx(s)->clip, sound->spawn);
    EXPECT_FALSE(Sfx(s)->IsPlaying());

    EXPECT_EQ(Music(s)->volume, 0.4f);
    sound->StopMusic();
    EXPECT_EQ(Music(s)->volume, 0.0f);
    EXPECT_TRUE(Music(s)->IsPlaying());
    sound->PlayMusic();
    EXPECT_EQ(Music(s)->volume, 1.0f);
}

// An effect spawns at the position with the template's rotation and sounds its clip; a
// non-looping copy goes away when done, a looping one stays; names outside the table do nothing.
TEST(VFXManager, PlayParticleSpawnsSoundsAndCleansUp) {
    TestEngine t;
    Scene& s = t.Load(Effects());
    t.RunFrame();
    VFXManager* vfx = VFXManager::Instance.Get();
    vfx->PlayParticle(VORLA_COMMON::HIT_ENEMY, {3, 0, 4}, false);
    vfx->PlayParticle(VORLA_COMMON::SPAWN, {-2, 1, 0}, true);
    ASSERT_EQ(Bursts(s), 2u);
    SceneObject* first = s.FindObject("Burst");
    EXPECT_EQ(first->GetTransform().Position(), Vec3(3, 0, 4));
    EXPECT_LT(Angle(first->GetTransform().Rotation(), Quat::Euler(0, 90, 0)), 1e-3f);
    EXPECT_EQ(first->GetComponent<ParticleSystem>()->stopAction, ParticleStopAction::Destroy);
    EXPECT_EQ(Sfx(s)->VoiceCount(), 2u);
    EXPECT_EQ(Sfx(s)->clip, SoundManager::Instance.Get()->spawn);

    t.RunFrames(60);  // 1 s: the one-cycle copy has emitted and its particles have died
    ASSERT_EQ(Bursts(s), 1u);
    auto* looping = s.FindObject("Burst")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(looping->looping);
    EXPECT_EQ(s.FindObject("Burst")->GetTransform().Position(), Vec3(-2, 1, 0));
    t.RunFrames(300);
    EXPECT_EQ(Bursts(s), 1u);

    // Not a name; a name with no template (sound only); a name with no clip (particles only).
    size_t voices = Sfx(s)->VoiceCount();
    vfx->PlayParticle(static_cast<VFXName>(7), {0, 0, 0}, false);
    vfx->PlayParticle(static_cast<VFXName>(-1), {0, 0, 0}, false);
    EXPECT_EQ(Bursts(s), 1u);
    EXPECT_EQ(Sfx(s)->VoiceCount(), voices);
    vfx->PlayParticle(VORLA_COMMON::COLLECT, {0, 0, 0}, false);
    EXPECT_EQ(Bursts(s), 1u);
    EXPECT_EQ(Sfx(s)->VoiceCount(), voices + 1);
    SoundManager::Instance.Get()->hitEnemy = {};
    vfx->PlayParticle(VORLA_COMMON::HIT_ENEMY, {0, 0, 0}, false);
    EXPECT_EQ(Bursts(s), 2u);
    EXPECT_EQ(Sfx(s)->VoiceCount(), voices + 1);
}
