/*
 * Keeps tweens in one list and writes their values as Advance is given each frame's time. Handles
 * hold an id and a weak link to the list, so they look the tween up on each use and do nothing
 * once it has finished or the list is gone. Ending a tween just marks it; Advance skips marked
 * entries and erases them after its loop, so indices hold while callbacks run.
 */
#include "platform/anim/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"

namespace {
// Game time is a sum of frame times; a tween of exactly N frames must end on frame N.
constexpr double kTimeTolerance = 1e-6;

float Progress(const TweenData& t, bool& backward) {
    backward = false;
    if (t.duration <= 0.0f || t.finished) {
        // The end of the last leg.
        backward = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
        return 1.0f;
    }
    // With duration 0.5 and elapsed 0.7, legs is 1.4: leg 1 is odd, so a yoyo runs backward, and
    // progress within it is 0.4.
    double legs = t.elapsed / static_cast<double>(t.duration);
    double leg = std::floor(legs);
    backward = t.loopType == LoopType::Yoyo && std::fmod(leg, 2.0) == 1.0;
    return static_cast<float>(legs - leg);
}
}  // namespace

TweenData* detail::TweenList::Find(uint64_t id) {
    for (TweenData& t : tweens) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

TweenData* TweenHandle::Data() const {
    auto list = list_.lock();
    if (!list) return nullptr;
    TweenData* t = list->Find(id_);
    return t && !t->finished ? t : nullptr;
}

TweenHandle& TweenHandle::SetLoops(int32_t loops, LoopType type) {
    if (TweenData* t = Data()) {
        // Zero becomes one loop; -1 is endless, since Advance tests loops > 0 before ending a
        // tween.
        t->loops = loops < 0 ? -1 : std::max(loops, 1);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenData* t = Data()) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(Callback callback) {
    if (TweenData* t = Data()) t->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    TweenData* t = Data();
    if (!t) return;
    // Set before Apply, so that Progress reports the end of the last leg whatever the elapsed
    // time.
    t->finished = true;
    if (complete) {
        TweenSystem::Apply(*t);
        Callback cb = t->onComplete;  // may add tweens, moving *t
        cb();
    }
}

bool TweenHandle::IsActive() const { return Data() != nullptr; }

TweenHandle TweenSystem::Add(TweenData tween) {
    tween.id = list_->nextId++;
    tween.elapsed = 0.0;
    tween.finished = false;
    uint64_t id = tween.id;
    list_->tweens.push_back(std::move(tween));
    return TweenHandle(list_, id);
}

void TweenSystem::Apply(TweenData& t) {
    bool backward = false;
    float p = Progress(t, backward);
    // A backward leg reads the curve in reverse: progress 0.4 is eased at 0.6.
    float e = EvaluateEase(t.ease, backward ? 1.0f - p : p);
    // A finished tween takes its end value directly, free of Lerp rounding: `from` after an even
    // number of yoyo loops, otherwise `to`.
    Vec3 v = t.finished && p == 1.0f ? (backward ? t.from : t.to) : Lerp(t.from, t.to, e);
    if (t.kind == TweenKind::Float) {
        t.setter(v.x);
        return;
    }
    auto* obj = dynamic_cast<SceneObject*>(t.target.Get());
    if (!obj) return;
    Transform& tr = obj->GetTransform();
    switch (t.kind) {
        case TweenKind::LocalScale: tr.SetLocalScale(v); break;
        case TweenKind::Position: tr.SetPosition(v); break;
        case TweenKind::LocalPosition: tr.SetLocalPosition(v); break;
        case TweenKind::Float: break;
    }
}

void TweenSystem::Advance(float dt) {
    // By index: callbacks may add tweens (which wait for the next frame) and so move the list.
    size_t count = list_->tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenData& t = list_->tweens[i];
        if (t.finished) continue;
        bool alive = t.kind == TweenKind::Float ? t.setter.IsAlive() : t.target.IsAlive();
        if (!alive) {
            t.finished = true;  // killed with its target
            continue;
        }
        t.elapsed += static_cast<double>(dt);
        double total = static_cast<double>(t.duration) * t.loops;
        // The total spans all loops: three of 0.5 s end at 1.5 s, and the tolerance lets 1.4999995
        // count as reached.
        if (t.loops > 0 && t.elapsed + kTimeTolerance >= total) {
            t.finished = true;
            Apply(t);
            Callback cb = t.onComplete;
            cb();
            continue;
        }
        Apply(t);
    }
    std::erase_if(list_->tweens, [](const TweenData& t) { return t.finished; });
}

// Applies no end value and runs no callback; the entries are erased at the end of the next
// Advance.
void TweenSystem::KillTweensOf(const EngineObject* target) {
    for (TweenData& t : list_->tweens) {
        if (t.target.Get() == target) t.finished = true;
    }
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(list_->tweens.begin(), list_->tweens.end(), [](const TweenData& t) { return !t.finished; }));
}
