#include "gameplay/LevelJudge.h"

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "controls/PathMover.h"
#include "controls/PlayerInControl.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopeDragger.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePuller.h"
#include "gameplay/RopePullerMain.h"
#include "platform/input/InputState.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;

REGISTER_COMPONENT(LevelJudge)

void LevelJudge::Reflect(TypeBuilder<LevelJudge>& type) {
    type.Doc("Loses the level once it can't be won: the pulled object beyond the playfield box, or still (within "
             "stillRadius) for outOfRopesTime with nothing left (no pullers to place, no button, tap-to-throw or "
             "hauling puller, no rope end to drag, nothing to steer), or still for stuckTime after the first rope "
             "(within stuckRadius; or, in a level without pullers to place, after the player's latest touch) "
             "whatever is left. Writes its text into lostTitle, then raises GAME_OVER (during play only).");
    type.Field("lostTitle", &LevelJudge::lostTitle, "the lost panel's title, given the judge's text");
    type.Field("outOfRopesText", &LevelJudge::outOfRopesText, "title when nothing is left to move the object");
    type.Field("stuckText", &LevelJudge::stuckText, "title when the object has been still for stuckTime");
    type.Field("outOfBoundsText", &LevelJudge::outOfBoundsText, "title when the object left the playfield");
    type.Field("stillRadius", &LevelJudge::stillRadius, "how far the object may move and still count as still");
    type.Field("stuckRadius", &LevelJudge::stuckRadius, "how far it may wander and count as going nowhere");
    type.Field("outOfRopesTime", &LevelJudge::outOfRopesTime, "seconds still with nothing left before the loss");
    type.Field("stuckTime", &LevelJudge::stuckTime, "seconds still after the first rope before the loss (0: never)");
    type.Field("playfieldMin", &LevelJudge::playfieldMin, "lowest corner of the box the object must stay in");
    type.Field("playfieldMax", &LevelJudge::playfieldMax, "highest corner (a box without size: no bounds)");
    type.Field("stillFor", &LevelJudge::stillFor, "seconds the object has been still");
    type.Field("stuckFor", &LevelJudge::stuckFor, "seconds the object has been going nowhere");
    type.Field("ropeThrown", &LevelJudge::ropeThrown, "a rope has been thrown this level");
    type.Field("playerActed", &LevelJudge::playerActed, "the player has touched the screen (or steered) during play");
    type.Field("verdict", &LevelJudge::verdict, "the text of the loss the judge called, if it did");
    type.Validate([](const LevelJudge& j, const ReadContext& ctx) {
        if (!(j.stillRadius >= 0.0f)) ctx.Child("stillRadius").Fail("0 or more", j.stillRadius);
        if (!(j.stuckRadius >= 0.0f)) ctx.Child("stuckRadius").Fail("0 or more", j.stuckRadius);
        if (!(j.outOfRopesTime > 0.0f)) ctx.Child("outOfRopesTime").Fail("more than 0 seconds", j.outOfRopesTime);
        if (!(j.stuckTime >= 0.0f)) ctx.Child("stuckTime").Fail("0 or more seconds", j.stuckTime);
    });
}

void LevelJudge::OnCreate() {
    subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&LevelJudge::AddedRope>(this));
}

// A new rope is a new chance: the crate's stillness is counted again from here, so a player who
// waited before placing the last puller doesn't lose on its throw.
void LevelJudge::AddedRope(Vec3, Ref<SceneObject>) {
    ropeThrown = true;
    stillFor = stuckFor = 0.0f;
    hasAnchor_ = false;
}

bool LevelJudge::NoPullersToPlace() const {
    LevelData* level = LevelData::Instance.Get();
    return !level || level->numOfPuller <= 0;
}

bool LevelJudge::NothingLeft() const {
    if (!NoPullersToPlace()) return false;
    const Scene& scene = GetScene();
    for (RopePullerMain* puller : scene.FindComponents<RopePullerMain>()) {
        // A tapped one throws on its first frame: until then (its placement frame) it is to come.
        if (puller->isCreatedByUser && puller->pullerState != CAN_MAKE_ROPE) continue;
        if (puller->pullerState == CAN_MAKE_ROPE || puller->pullerState == CAN_RETRACT) return false;
    }
    // A rope end still to be dragged, a puller still to be tapped or one that hauls.
    for (RopeDragger* end : scene.FindComponents<RopeDragger>()) {
        if (!end->isAttached) return false;
    }
    for (RopePuller* puller : scene.FindComponents<RopePuller>()) {
        if (puller->isCut) continue;
        if (puller->isPulling ? puller->retractRope
                              : puller->isTapToThrowRope && puller->pullerState == CAN_MAKE_ROPE) {
            return false;
        }
    }
    // An object the player steers or draws a road for can always move again; the going-nowhere
    // clock judges those levels.
    return scene.FindComponents<VORLA_CONTROLS::PathMover>().empty() &&
           scene.FindComponents<VORLA_CONTROLS::PlayerInControl>().empty();
}

void LevelJudge::OnUpdate() {
    GameStateManager* state = GameStateManager::Instance.Get();
    if (!state || state->gameState != VORLA_COMMON::GAME_ACTIVE) return;
    ObjectToPull* object = ObjectToPullManager::Current("LevelJudge");
    if (!object) return;
    Vec3 p = object->GetTransform().Position();
    // A touch beginning (not the start tap: it began before play) or a new direction steered; a
    // key held down for ever is one try, not a clock that never runs.
    const Vec2 direction = Input().Axis();
    bool trying = !(direction == Vec2{}) && !(direction == lastDirection_);
    lastDirection_ = direction;
    for (const Touch& touch : Input().Touches()) trying = trying || touch.phase == TouchPhase::Began;
    playerActed = playerActed || trying;

    bool bounded = playfieldMax.x > playfieldMin.x && playfieldMax.y > playfieldMin.y &&
                   playfieldMax.z > playfieldMin.z;
    if (bounded && (p.x < playfieldMin.x || p.y < playfieldMin.y || p.z < playfieldMin.z || p.x > playfieldMax.x ||
                    p.y > playfieldMax.y || p.z > playfieldMax.z)) {
        Judge(outOfBoundsText);
        return;
    }

    float dt = Time().deltaTime;
    if (!hasAnchor_) {
        stillAt_ = stuckAt_ = p;
        hasAnchor_ = true;
    }
    // Measured from where it stopped, not frame to frame: a slow creep adds up, a wobble doesn't.
    if (Distance(p, stillAt_) > stillRadius) {
        stillAt_ = p;
        stillFor = 0.0f;
    } else {
        stillFor += dt;
    }
    // The going-nowhere clock starts with the first rope (or, without pullers to place, the first
    // touch): the time before it is the player's own. Without pullers to place, every touch, and
    // every new direction, is the player trying something new (another road, another drag): the
    // clock starts again.
    const bool noPullersToPlace = NoPullersToPlace();
    const bool stuckClockRuns = ropeThrown || (playerActed && noPullersToPlace);
    if (!stuckClockRuns || (trying && noPullersToPlace) || Distance(p, stuckAt_) > stuckRadius) {
        stuckAt_ = p;
        stuckFor = 0.0f;
    } else {
        stuckFor += dt;
    }
    if (stillFor >= outOfRopesTime && NothingLeft()) {
        Judge(outOfRopesText);
    } else if (stuckTime > 0.0f && stuckFor >= stuckTime && stuckClockRuns) {
        Judge(stuckText);
    }
}

void LevelJudge::Judge(const std::string& text) {
    verdict = text;
    if (TextLabel* title = lostTitle.Get()) title->text = text;
    EventManager::TriggerEvent(GAME_OVER);
}
