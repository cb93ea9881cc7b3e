#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

// What a rope puller is doing.
enum PULLER_STATE : int32_t {
    CAN_MAKE_ROPE = 0,  // no rope yet; may throw one
    CAN_RETRACT = 1,    // rope thrown from a colour button; hauls only while the button is held
    IS_RETRACTING = 2,  // hauling: backs away when autoRetract is set
    FALL = 3,           // its rope was cut while it hauled; lies on the ground
    PULLED_TO_MAX = 4,  // an obstacle is right behind it; can back away no further
    STOP = 5,           // the level has ended
    NOGROUND = 6,       // no ground below; drops as a free rigid body
};
REFLECT_ENUM(PULLER_STATE, CAN_MAKE_ROPE, CAN_RETRACT, IS_RETRACTING, FALL, PULLED_TO_MAX, STOP, NOGROUND)
