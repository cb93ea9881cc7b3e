#pragma once
// MoveBetweenTwoPositions: a shuttle between two anchors. It heads for position1 first, from
// wherever it stands, moving straight at `speed` and taking the anchor's rotation at once; within
// 0.1 of the anchor it turns back, so each leg may end up to 0.1 short. The anchors' poses are
// taken on creation (later moves of the anchors are not followed). LEVEL_CLEAR or GAME_OVER
// stops it for the rest of the scene; until then it runs whatever the game state.
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class MoveBetweenTwoPositions : public Component {
public:
    static void Reflect(TypeBuilder<MoveBetweenTwoPositions>& type);

    Callback onCleared, onGameOver;
    Ref<SceneObject> position1, position2;
    float speed = 2.0f;
    Vec3 pos1, pos2;
    Quat rot1, rot2;
    bool isMovingToPos1 = true;
    bool isMoving = true;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Cleared() { isMoving = false; }
    void GameOver() { isMoving = false; }
};

}  // namespace VORLA_COMMON
