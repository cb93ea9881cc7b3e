#pragma once
// GameTime: the frame clock every component reads through Time().
// `deltaTime` is the scaled duration of the current frame, or of the physics step while a fixed
// step runs; `time` is the game time at the start of the current frame (scaled seconds).
#include <cstdint>

class GameTime {
public:
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};
