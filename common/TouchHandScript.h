#pragma once
// TouchHandScript: an on-screen hand that follows the finger. Its object is an interface element
// placed by its position (UIElement.placeAtPosition), whose world position is the screen position
// in pixels. Each frame, for each touch that is resting or moving, the hand goes to the first
// touch's position (its z kept); a touch that has just begun, or has just ended, doesn't move it.
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class TouchHandScript : public Component {
public:
    static void Reflect(TypeBuilder<TouchHandScript>& type);

protected:
    void OnUpdate() override;
};

}  // namespace VORLA_COMMON
