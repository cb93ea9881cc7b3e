#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

// The colour group of a rope puller and of its rope button.
enum ROPE_PULLER_COLOR : int32_t {
    RED = 0,
    GREEN = 1,
    BLUE = 2,
};
REFLECT_ENUM(ROPE_PULLER_COLOR, RED, GREEN, BLUE)
