#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

// The four level-wide events of the bus.
enum EVENT_TYPE : int32_t {
    TAPPED_START = 0,   // the player dismissed the start panel; the level begins
    LEVEL_CLEAR = 1,    // the level is won
    GAME_OVER = 2,      // the level is lost
    TUTORIAL_HIDE = 3,  // the tutorial prompt is to be hidden
};
REFLECT_ENUM(EVENT_TYPE, TAPPED_START, LEVEL_CLEAR, GAME_OVER, TUTORIAL_HIDE)
