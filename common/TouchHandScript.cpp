/*
 * Copies the first touch's screen position to the object whenever some touch is resting or moving;
 * with no such touch the object stays where it was.
 */
#include "common/TouchHandScript.h"

#include "platform/input/InputState.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(TouchHandScript)

void TouchHandScript::Reflect(TypeBuilder<TouchHandScript>& type) {
    type.Doc("An on-screen hand that follows the finger: while a touch rests or moves, its object (a UI element "
             "with placeAtPosition, whose world position is the screen position in pixels) goes to the first "
             "touch's position, keeping its z. A touch that has just begun or ended doesn't move it.");
}

void TouchHandScript::OnUpdate() {
    const auto& touches = Input().Touches();
    Transform& tf = GetTransform();
    for (const Touch& touch : touches) {
        if (touch.phase != TouchPhase::Moved && touch.phase != TouchPhase::Stationary) continue;
        // The loop's touch only decides whether to move; the position is the first one's. If the
        // first touch has just begun while a second moves, the hand still goes to the first.
        const Vec2 first = touches.front().position;
        tf.SetPosition({first.x, first.y, tf.Position().z});
    }
}

}  // namespace VORLA_COMMON
