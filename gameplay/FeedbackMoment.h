#pragma once
#include <cstdint>

#include "platform/scene/EnumInfo.h"

// The moments of a level that a FeedbackCue answers, each heard through its bus event or channel.
enum FEEDBACK_MOMENT : int32_t {
    PULLER_PLACED = 0,  // LevelData.OnPullerCreated: at the tapped point
    ROPE_THROWN = 1,    // RopeHolder.OnAddedRope: at the holder
    ROPE_PINNED = 2,    // RopeGenerator.OnRopePinned: where the rope landed
    ROPE_STRAINED = 3,  // RopeGenerator.OnRopeStrained: at the rope's middle
    ROPE_SNAPPED = 4,   // RopeGenerator.OnRopeSnapped: at the rope's middle
    CRASHED = 5,        // Obstacle.OnCrashed: at the crate
    GOAL_ENTERED = 6,   // GoalTrigger.OnTouchedGoalTrigger (during play): at the crate
    CLEARED = 7,        // LEVEL_CLEAR, the ending that counts: at the crate
    LOST = 8,           // GAME_OVER, the ending that counts: at the crate
};
REFLECT_ENUM(FEEDBACK_MOMENT, PULLER_PLACED, ROPE_THROWN, ROPE_PINNED, ROPE_STRAINED, ROPE_SNAPPED, CRASHED,
             GOAL_ENTERED, CLEARED, LOST)
