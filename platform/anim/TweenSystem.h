#pragma once
// TweenSystem: the scene's running tweens — timed changes of an object's scale or position, or
// of a component's float property (a label's alpha), advanced once a frame by the frame's scaled
// game time (so Time.timeScale slows them), after every OnLateUpdate (a SceneSystem of Order 30,
// in the pre-render phase, before anything derives what is drawn).
//
// Rules a caller can rely on:
//  - The start value is taken when the tween is created; the end value is set exactly when it
//    completes, then the completion callback runs (once). A tween created by a completion
//    callback starts advancing on the next frame.
//  - Loops: each loop is one leg of `duration`. Restart plays every leg from start to end; Yoyo
//    alternates start→end and end→start (the backward leg is the forward leg played in reverse),
//    so an even number of yoyo loops ends at the start value. loops = -1 repeats forever and
//    never completes.
//  - The ease applies per leg; the default is OutQuad (platform/anim/Ease.h).
//  - A tween dies, without its callback, when its target (the object, or the owner of the float
//    setter) is destroyed, when it is killed, or when its scene unloads.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/core/Delegate.h"
#include "platform/core/Vec3.h"
#include "platform/scene/SceneSystem.h"

class Scene;
class SceneObject;

enum class LoopType { Restart, Yoyo };
enum class TweenKind { LocalScale, Position, LocalPosition, Float };

struct TweenData {
    uint64_t id = 0;
    TweenKind kind = TweenKind::Float;
    Ref<EngineObject> target;
    Vec3 from, to;  // Float tweens use x
    Delegate<float> setter;
    float duration = 0.0f;
    double elapsed = 0.0;
    int32_t loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    Callback onComplete;
    bool finished = false;
};

namespace detail {
struct TweenList {
    std::vector<TweenData> tweens;
    uint64_t nextId = 1;
    TweenData* Find(uint64_t id);
};
}  // namespace detail

// Names one tween; safe to keep: it reads as inactive once the tween is gone, even after its
// scene unloaded.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetLoops(int32_t loops, LoopType type = LoopType::Restart);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& OnComplete(Callback callback);
    // Stops it where it is; with `complete` it jumps to its end value and calls back first.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    friend class TweenSystem;
    TweenHandle(std::weak_ptr<detail::TweenList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
    TweenData* Data() const;
    std::weak_ptr<detail::TweenList> list_;
    uint64_t id_ = 0;
};

class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene&) {}
    int Order() const override { return 30; }
    void OnPreRender(float dt) override { Advance(dt); }

    TweenHandle Add(TweenData tween);
    // Advances every tween by dt game seconds (the frame loop calls it).
    void Advance(float dt);
    // Kills every tween on this target.
    void KillTweensOf(const EngineObject* target);
    size_t ActiveCount() const;

    // Sets the tween's value at `elapsed` (exactly its end value when finished).
    static void Apply(TweenData& t);

private:
    std::shared_ptr<detail::TweenList> list_ = std::make_shared<detail::TweenList>();
};
