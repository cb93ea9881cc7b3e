#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

// A puller's animations; the value is the clip's index in AnimationsManager.characterAnimations.
enum ANIMATION_TYPE : int32_t {
    IDLE = 0,
    PULL = 1,
    FALL_DOWN = 2,
    RUN = 3,
    WIN = 4,
};
REFLECT_ENUM(ANIMATION_TYPE, IDLE, PULL, FALL_DOWN, RUN, WIN)
