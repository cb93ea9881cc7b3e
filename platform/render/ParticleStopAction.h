#pragma once
#include "platform/scene/EnumInfo.h"

// What a particle system does once it has stopped and its last particle is gone.
enum class ParticleStopAction { None, Destroy };
REFLECT_ENUM(ParticleStopAction, None, Destroy)
