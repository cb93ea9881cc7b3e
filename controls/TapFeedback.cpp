#include "controls/TapFeedback.h"

#include <algorithm>

#include "common/GameStateManager.h"
#include "common/SoundManager.h"
#include "controls/DragAlongPlane.h"
#include "gameplay/LevelData.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerMain.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

using VORLA_COMMON::GameStateManager;
using VORLA_COMMON::SoundManager;

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(TapFeedback)

void TapFeedback::Reflect(TypeBuilder<TapFeedback>& type) {
    type.Doc("Answers every tap during play that places no puller, throws no rope and takes hold of no draggable "
             "rope end (a rock, no pullers left, the cut button held) and isn't on the interface: plays clip through "
             "SoundManager and shows mark at the tap for markTime seconds, popping in and fading.");
    type.Field("mark", &TapFeedback::mark, "object shown at a refused tap (a red cross)");
    type.Field("clip", &TapFeedback::clip, "sound of a refused tap");
    type.Field("mask", &TapFeedback::mask, "layers the tap's ray can hit to place the mark");
    type.Field("markTime", &TapFeedback::markTime, "seconds the mark stays");
    type.Field("markScale", &TapFeedback::markScale, "the mark's full scale");
    type.Field("refusals", &TapFeedback::refusals, "taps refused so far");
    type.Field("markLeft", &TapFeedback::markLeft, "seconds the mark has left");
}

void TapFeedback::OnCreate() {
    subscriptions_.Add(LevelData::OnPullerCreated, LevelData::PullerCreated::Bind<&TapFeedback::PullerCreated>(this));
    subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&TapFeedback::AddedRope>(this));
    subscriptions_.Add(DragAlongPlane::OnDragStarted, DragAlongPlane::DragStarted::Bind<&TapFeedback::Answered>(this));
}

void TapFeedback::AddedRope(Vec3, Ref<SceneObject> holder) {
    // A pre-placed puller pressed into throwing answers the touch that pressed it; a tapped one
    // throws a frame after its placement, which was the answer already.
    RopeHolder* h = holder ? holder->GetComponent<RopeHolder>() : nullptr;
    RopePullerMain* puller = h ? h->ropePullerMain.Get() : nullptr;
    if (puller && !puller->isCreatedByUser) Answered();
}

void TapFeedback::OnLateUpdate() {
    if (SceneObject* m = mark.Get(); m && markLeft > 0.0f) {
        markLeft = std::max(0.0f, markLeft - Time().deltaTime);
        // Pops in past full size, then shrinks away.
        float age = markTime > 0.0f ? 1.0f - markLeft / markTime : 1.0f;
        float s = markScale * (age < 0.15f ? 1.3f * age / 0.15f : 1.3f - 0.3f * (age - 0.15f) / 0.85f);
        if (markLeft <= 0.0f) s = 0.0f;
        m->GetTransform().SetLocalScale({s, s, s});
        if (markLeft <= 0.0f) m->SetActive(false);
    }
    GameStateManager* state = GameStateManager::Instance.Get();
    bool active = state && state->gameState == VORLA_COMMON::GAME_ACTIVE;
    if (!active) worldTouches_.clear();
    const EventSystem* events = GetScene().FindSystem<EventSystem>();
    bool refuse = false;
    for (const Touch& touch : Input().Touches()) {
        auto known = std::find(worldTouches_.begin(), worldTouches_.end(), touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            // Only a touch that begins on the world during play is a tap to answer: one that
            // began on the interface (the start button, a rope button) is the interface's.
            // A touch that pressed a puller into throwing was answered as it began.
            if (active && answeredFrame_ != Time().frameCount && !(events && events->HitTest(touch.position)) &&
                known == worldTouches_.end())
                worldTouches_.push_back(touch.fingerId);
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            if (known == worldTouches_.end()) continue;
            worldTouches_.erase(known);
            if (touch.phase == TouchPhase::Ended && active) refuse = true;
        }
    }
    // One answer a frame is enough; a frame that placed a puller or threw a rope has its answer.
    if (refuse && answeredFrame_ != Time().frameCount) Refuse();
}

void TapFeedback::Refuse() {
    ++refusals;
    if (clip) {
        if (SoundManager* sound = SoundManager::Instance.Require("SoundManager", "TapFeedback")) sound->PlaySfx(clip);
    }
    SceneObject* m = mark.Get();
    Camera* camera = Camera::Main(GetScene());
    if (!m || !camera) return;
    Ray ray = camera->ScreenPointToRay(Input().PointerPosition());
    Vec3 at;
    if (auto hit = GetScene().System<PhysicsWorld>().Raycast(ray, PhysicsWorld::kUnbounded, mask)) {
        at = hit->point;
    } else if (ray.direction.y < 0.0f) {
        at = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);  // on the ground's plane
    } else {
        return;
    }
    m->GetTransform().SetPosition(at);
    m->GetTransform().SetLocalScale({0, 0, 0});
    m->SetActive(true);
    markLeft = markTime;
}

}  // namespace VORLA_CONTROLS
