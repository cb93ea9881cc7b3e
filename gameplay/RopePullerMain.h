#pragma once
// RopePullerMain: the rope puller character. A puller placed by a tap faces the pulled object and
// throws its rope on its first frame; a pre-placed one throws when its colour's rope button is
// pressed and then hauls while the button is held. While hauling with `autoRetract` it backs
// away from the object; an obstacle right behind stops it (PULLED_TO_MAX, its holder reels at
// the power speed); no ground below frees its body to fall; a cut rope makes it fall over; the
// level's end makes it cheer or fall. It throws at most one rope.
#include "gameplay/PullerState.h"
#include "gameplay/RopePullerColor.h"
#include "platform/scene/Component.h"

class CharacterRig;
class ClipsetController;
class RopeHolder;

class RopePullerMain : public Component {
public:
    static void Reflect(TypeBuilder<RopePullerMain>& type);

    static constexpr int kFallenLayer = 7;

    PULLER_STATE pullerState = CAN_MAKE_ROPE;
    ROPE_PULLER_COLOR ropePullerColor = RED;
    bool isCreatedByUser = false;
    bool lookTowardsObjectToPull = true;
    bool isMoving = false;
    float moveSpeed = 0.0f;
    bool autoRetract = false;
    float moveBackSpeed = 1.0f;
    Ref<RopeHolder> ropeHolder;
    float moveBackSpeedAddValue = 1.0f;
    Ref<CharacterRig> skin;
    Ref<ClipsetController> clipsetController;
    bool canMove = false;
    Vec3 pullDir;

    void Cut();
    void StopMoving();
    void NoGroundBelowFeet();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown() override { CreateRope(); }

private:
    void ClickRopeBtn(ROPE_PULLER_COLOR rColor, Callback callback);
    void UnClickRopeBtn(ROPE_PULLER_COLOR rColor);
    void AddedRope(Vec3 d, Ref<SceneObject> ropePuller);
    void CreateRope();
    void FaceObject();
    void Play(int32_t animation);
    void Started();
    void Cleared();
    void GameOver();

    Callback onStarted, onCleared, onGameOver;
};
