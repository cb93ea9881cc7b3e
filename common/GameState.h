/*
 * Numbers the states of a level; GAME_OVER and LEVEL_CLEAR also name global bus events with
 * different values, so qualify them where both are visible.
 */
#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

namespace VORLA_COMMON {
enum GAME_STATE : int32_t {
    TITLE = 0,
    CHECKLIST = 1,
    INITIAL_DIALOGUE = 2,
    GAME_ACTIVE = 3,
    GAME_OVER = 4,
    LEVEL_CLEAR = 5,
};
}  // namespace VORLA_COMMON
REFLECT_ENUM(VORLA_COMMON::GAME_STATE, TITLE, CHECKLIST, INITIAL_DIALOGUE, GAME_ACTIVE, GAME_OVER, LEVEL_CLEAR)
