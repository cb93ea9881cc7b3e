#pragma once
// LevelJudge: ends a level as lost once it can no longer be won, so no way of playing it leaves
// the player waiting for nothing. During play it watches the pulled object:
//
//   - beyond the playfield box (when the box has a size): lost at once, `outOfBoundsText`;
//   - still (slower than `stillSpeed`) for `outOfRopesTime` seconds with nothing left to move
//     it — no pullers to place, no pre-placed puller that can still throw or haul — lost,
//     `outOfRopesText`;
//   - still for `stuckTime` seconds after the first rope, whatever is left (a tug-of-war that
//     never ends): lost, `stuckText` (0 turns this off).
//
// It writes its text into the lost panel's title and raises GAME_OVER, only while the game is
// active: the panels don't look at the state, so a judgement after another ending would show
// both end panels.
#include <string>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

class TextLabel;

class LevelJudge : public Component {
public:
    static void Reflect(TypeBuilder<LevelJudge>& type);

    Ref<TextLabel> lostTitle;
    std::string outOfRopesText = "OUT OF ROPES";
    std::string stuckText = "STUCK";
    std::string outOfBoundsText = "LOST IT!";
    float stillSpeed = 0.3f;      // world units per second
    float outOfRopesTime = 3.0f;  // seconds
    float stuckTime = 10.0f;      // seconds; 0: never
    Vec3 playfieldMin;            // the box the object must stay in (no size: anywhere)
    Vec3 playfieldMax;
    float stillFor = 0.0f;    // seconds the object has been still
    bool ropeThrown = false;  // a rope has been thrown this level
    std::string verdict;      // the text of the loss it called, if it did

    // Nothing the player has left can move the object: no pullers to place, no pre-placed
    // puller that can still throw or haul.
    bool NothingLeft() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void AddedRope(Vec3, Ref<SceneObject>) { ropeThrown = true; }
    void Judge(const std::string& text);

    Subscriptions subscriptions_;
    Vec3 lastPosition_;
    bool hasLast_ = false;
};
