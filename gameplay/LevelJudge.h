#pragma once
// LevelJudge: ends a level as lost once it can no longer be won, so no way of playing it leaves
// the player waiting for nothing. During play it watches the pulled object:
//
//   - beyond the playfield box (when the box has a size): lost at once, `outOfBoundsText`;
//   - still (within `stillRadius` of where it stopped) for `outOfRopesTime` seconds with nothing
//     left to move it — no pullers to place, no pre-placed puller that can still throw or haul,
//     no rope end still to drag, nothing the player steers — lost, `outOfRopesText`;
//   - going nowhere (within `stuckRadius`: a tug-of-war wobbles) for `stuckTime` seconds after
//     the first rope, whatever is left: lost, `stuckText` (0 turns this off). In a level without
//     pullers to place (its pullers wait for their buttons, a rope end to drag, a cart to steer)
//     the player's first touch starts this clock too, and every later touch or new direction
//     starts it again: a player pressing the wrong things there also gets an ending, one still
//     trying isn't cut short. A player who hasn't touched anything is only reading: the level
//     waits.
//
// It writes its text into the lost panel's title and raises GAME_OVER, only while the game is
// active: the panels don't look at the state, so a judgement after another ending would show
// both end panels.
#include <string>

#include "platform/core/Vec2.h"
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
    float stillRadius = 1.0f;     // world units
    float stuckRadius = 5.0f;     // world units
    float outOfRopesTime = 3.0f;  // seconds
    float stuckTime = 10.0f;      // seconds; 0: never
    Vec3 playfieldMin;            // the box the object must stay in (no size: anywhere)
    Vec3 playfieldMax;
    float stillFor = 0.0f;     // seconds the object has been still
    float stuckFor = 0.0f;     // seconds it has been going nowhere
    bool ropeThrown = false;   // a rope has been thrown this level
    bool playerActed = false;  // the player has touched the screen (or steered) during play
    std::string verdict;       // the text of the loss it called, if it did

    // Nothing the player has left can move the object: no pullers to place, no pre-placed
    // puller that can still throw or haul, no rope end still to drag, nothing to steer.
    bool NothingLeft() const;
    bool NoPullersToPlace() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void AddedRope(Vec3, Ref<SceneObject>);
    void Judge(const std::string& text);

    Vec3 stillAt_, stuckAt_;  // where the stillness and the going-nowhere began
    Vec2 lastDirection_;      // the direction steered last frame
    bool hasAnchor_ = false;
};
