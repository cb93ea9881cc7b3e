#pragma once
// FeedbackCue: what the player sees and hears at one moment of the level — a sound through the
// SoundManager (random pitch, one-shot), a particle effect copied to where it happened, a camera
// shake, a stretch of slow motion. A level lists its cues as components (levels/common/Managers);
// each listens to its moment's bus event or channel, so the gameplay components raise what
// happened and never call the presentation themselves.
//
// The endings (CLEARED, LOST) answer only the ending that counts — the one that found the game
// active — so a late second ending makes no second fanfare. Slow motion scales Time.timeScale
// for `slowMotionTime` real seconds, then restores it.
#include "gameplay/FeedbackMoment.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/TemplateRef.h"

class FeedbackCue : public Component {
public:
    static void Reflect(TypeBuilder<FeedbackCue>& type);

    FEEDBACK_MOMENT moment = PULLER_PLACED;
    AudioClipRef clip;
    float volume = 1.0f;
    TemplateRef particle;
    Vec3 particleOffset;  // added to where it happened
    float shake = 0.0f;   // world units
    float shakeTime = 0.3f;
    float slowMotionScale = 1.0f;
    float slowMotionTime = 0.0f;  // real seconds
    int32_t playCount = 0;        // times it has played

    // Plays the cue at this world point.
    void Play(Vec3 where);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void At(Vec3 where) { Play(where); }
    void AtHolder(Vec3, Ref<SceneObject> holder);
    void AtCrate();
    void Ending();

    Callback onEnding_;
    float slowMotionLeft_ = 0.0f;
};
