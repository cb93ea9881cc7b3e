#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

namespace VORLA_COMMON {
// The named particle effects of VFXManager, each with its sound of SoundManager.
enum VFXName : int32_t {
    HIT_ENEMY = 0,
    HIT_PLAYER = 1,
    SPAWN = 2,
    COLLECT = 3,
    POWERUP = 4,
};
}  // namespace VORLA_COMMON
REFLECT_ENUM(VORLA_COMMON::VFXName, HIT_ENEMY, HIT_PLAYER, SPAWN, COLLECT, POWERUP)
