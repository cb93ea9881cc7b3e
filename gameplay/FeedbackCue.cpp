/*
 * Turns one moment of the level into sound, particles, shake and slow motion. OnCreate subscribes
 * to the single channel or bus event of the chosen moment; the handlers work out where it
 * happened, and those for the crate and the endings also check the game state. They all end in
 * Play, which starts the effects that are configured. Slow motion outlives that call: Play sets
 * the global time scale and a countdown, OnUpdate puts the scale back, and OnDisable does so if
 * the cue is switched off first.
 */
#include "gameplay/FeedbackCue.h"

#include "common/CameraShake.h"
#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "common/SoundManager.h"
#include "gameplay/GoalTrigger.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeHolder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

using VORLA_COMMON::CameraShake;
using VORLA_COMMON::EventManager;
using VORLA_COMMON::GAME_STATE;
using VORLA_COMMON::GameStateManager;
using VORLA_COMMON::SoundManager;

REGISTER_COMPONENT(FeedbackCue)

void FeedbackCue::Reflect(TypeBuilder<FeedbackCue>& type) {
    type.Doc("At one moment of the level (placement, throw, pin, strain, snap, crash, goal, clear, loss): a sound "
             "through SoundManager, a particle effect copied to where it happened, a camera shake (CameraShake), slow "
             "motion. Listens to the moment's channel or bus event; the endings answer only the ending that counts.");
    type.Field("moment", &FeedbackCue::moment, "the moment this cue answers");
    type.Field("clip", &FeedbackCue::clip, "sound to play (may be empty)");
    type.Field("volume", &FeedbackCue::volume, "loudness of the sound, 0..1");
    type.Field("particle", &FeedbackCue::particle, "particle template copied to where it happened (may be empty)");
    type.Field("particleOffset", &FeedbackCue::particleOffset, "added to the particle's position");
    type.Field("shake", &FeedbackCue::shake, "camera shake, world units (0: none)");
    type.Field("shakeTime", &FeedbackCue::shakeTime, "seconds the shake lasts");
    type.Field("slowMotionScale", &FeedbackCue::slowMotionScale, "Time.timeScale during the slow motion (1: none)");
    type.Field("slowMotionTime", &FeedbackCue::slowMotionTime, "real seconds of slow motion");
    type.Field("playCount", &FeedbackCue::playCount, "times the cue has played");
    type.Method("Play", &FeedbackCue::Play, "play the cue at a world point");
    // Zero is refused, while 1 is valid and means no slow motion, since Play slows time only below
    // 1.
    type.Validate([](const FeedbackCue& c, const ReadContext& ctx) {
        if (!(c.slowMotionScale > 0.0f && c.slowMotionScale <= 1.0f))
            ctx.Child("slowMotionScale").Fail("a scale in (0, 1]", c.slowMotionScale);
        if (c.volume < 0.0f || c.volume > 1.0f) ctx.Child("volume").Fail("0..1", c.volume);
    });
}

void FeedbackCue::OnCreate() {
    // Runs once, at creation, so changing moment later doesn't move the cue to another channel.
    switch (moment) {
        case PULLER_PLACED:
            subscriptions_.Add(LevelData::OnPullerCreated, LevelData::PullerCreated::Bind<&FeedbackCue::At>(this));
            break;
        case ROPE_THROWN:
            subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&FeedbackCue::AtHolder>(this));
            break;
        case ROPE_PINNED:
            subscriptions_.Add(RopeGenerator::OnRopePinned, RopeGenerator::RopePinned::Bind<&FeedbackCue::At>(this));
            break;
        case ROPE_STRAINED:
            subscriptions_.Add(RopeGenerator::OnRopeStrained,
                               RopeGenerator::RopeStrained::Bind<&FeedbackCue::At>(this));
            break;
        case ROPE_SNAPPED:
            subscriptions_.Add(RopeGenerator::OnRopeSnapped, RopeGenerator::RopeSnapped::Bind<&FeedbackCue::At>(this));
            break;
        case CRASHED: subscriptions_.Add(Obstacle::OnCrashed, Obstacle::Crashed::Bind<&FeedbackCue::At>(this)); break;
        case GOAL_ENTERED:
            subscriptions_.Add(GoalTrigger::OnTouchedGoalTrigger,
                               GoalTrigger::TouchedGoalTrigger::Bind<&FeedbackCue::AtCrate>(this));
            break;
        case CLEARED:
        case LOST:
            onEnding_ = Callback::Bind<&FeedbackCue::Ending>(this);
            // The leading :: picks the bus event names; GAME_STATE has values with the same names,
            // which Ending uses.
            EventManager::Listen(subscriptions_, moment == CLEARED ? ::LEVEL_CLEAR : ::GAME_OVER, onEnding_);
            break;
    }
}

void FeedbackCue::OnDisable() {
    // Restores the scale only while this cue's own slow motion is running, so disabling an idle
    // cue doesn't cut short one started elsewhere. Without this the game would stay slow, as the
    // countdown in OnUpdate is cleared here.
    if (slowMotionLeft_ > 0.0f) Time().timeScale = 1.0f;
    slowMotionLeft_ = 0.0f;
}

// The point sent with the event is ignored in favour of the holder's position; if the holder is
// gone, the cue plays at its own object.
void FeedbackCue::AtHolder(Vec3, Ref<SceneObject> holder) {
    SceneObject* h = holder.Get();
    Play(h ? h->GetTransform().Position() : GetTransform().Position());
}

void FeedbackCue::AtCrate() {
    GameStateManager* state = GameStateManager::Instance.Get();
    if (!state || state->gameState != VORLA_COMMON::GAME_ACTIVE) return;  // a crate drifting in after the end
    ObjectToPull* crate = ObjectToPullManager::Current("FeedbackCue");
    // With no current crate the cue's own position stands in, as it does in Ending.
    Play(crate ? crate->GetTransform().Position() : GetTransform().Position());
}

void FeedbackCue::Ending() {
    // The bus delivers in subscription order: the state manager may have taken this ending
    // already (the state is now its ending) or not yet (still active). Any other state means an
    // earlier ending counted, and a second raise of the same ending is no news either.
    GameStateManager* state = GameStateManager::Instance.Get();
    if (!state) return;
    // For a CLEARED cue, GAME_ACTIVE and LEVEL_CLEAR let it play, while GAME_OVER means the loss
    // came first and keeps it silent.
    GAME_STATE mine = moment == CLEARED ? GAME_STATE::LEVEL_CLEAR : GAME_STATE::GAME_OVER;
    if (state->gameState != mine && state->gameState != VORLA_COMMON::GAME_ACTIVE) return;
    // Play raises this count, also when it is called directly, so an ending cue that has already
    // played stays silent.
    if (playCount > 0) return;
    ObjectToPull* crate = ObjectToPullManager::Current("FeedbackCue");
    Play(crate ? crate->GetTransform().Position() : GetTransform().Position());
}

void FeedbackCue::Play(Vec3 where) {
    // Counted before the effects, so a cue with none configured, or with its manager absent, still
    // counts as played.
    ++playCount;
    if (clip) {
        if (SoundManager* sound = SoundManager::Instance.Require("SoundManager", "FeedbackCue"))
            sound->PlaySfx(clip, volume);
    }
    if (particle) {
        // The copy keeps the rotation of the template's root; only the position comes from the
        // event.
        SceneObject* copy = GetScene().Instantiate(particle, where + particleOffset,
                                                   particle.root->GetTransform().Rotation());
        ParticleSystem* ps = copy ? copy->GetComponentInChildren<ParticleSystem>(true) : nullptr;
        if (ps) {
            // Makes the copy play once and then remove itself. A looping template would otherwise
            // go on emitting, and each play would leave another copy in the scene.
            ps->looping = false;
            ps->stopAction = ParticleStopAction::Destroy;
        }
    }
    if (shake > 0.0f) {
        if (CameraShake* camera = CameraShake::Instance.Require("CameraShake", "FeedbackCue"))
            camera->Shake(shake, shakeTime);
    }
    if (slowMotionScale < 1.0f && slowMotionTime > 0.0f) {
        Time().timeScale = slowMotionScale;
        // Playing again restarts the countdown instead of adding to it: with 0.1 s left and a
        // slowMotionTime of 0.5, it goes back to 0.5, not 0.6.
        slowMotionLeft_ = slowMotionTime;
    }
}

void FeedbackCue::OnUpdate() {
    if (slowMotionLeft_ <= 0.0f) return;
    // Counts real time, since the scaled delta is itself slowed: at a scale of 0.25, half a second
    // would last two. With 0.05 left and frames of 0.02, the countdown goes 0.03, 0.01, -0.01, and
    // the third frame restores the scale.
    slowMotionLeft_ -= Time().unscaledDeltaTime;
    if (slowMotionLeft_ <= 0.0f) Time().timeScale = 1.0f;
}
