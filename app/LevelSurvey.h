#pragma once
// LevelSurvey: what the solver needs to know about a level before it searches — the points of
// visible ground a tap would place a puller on (a grid over the ground, as seen by the main
// camera), the buttons shown during play, the puller budget, and where the goal, the obstacles
// and the hauled object are (to score plays and draw the heat map). Taken from the level
// itself, headless: loaded, its start button clicked at frame 10 as a player would, and looked at
// ten frames later.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/physics/Aabb.h"
#include "platform/scene/ProjectSettings.h"

// Where a level is and how to play it headless.
struct LevelSource {
    ProjectSettings project;
    std::string levelsDir;
    std::string displayDir;  // how messages name the folder
    std::string scene;
    Vec2 screen{720, 1280};
};

struct LevelSurvey {
    static constexpr int64_t kStartFrame = 10;  // the start button is clicked here, as players do

    bool hasStartButton = false;  // "StartButton"
    int tapBudget = 0;            // pullers the player may place
    std::vector<std::string> buttons;
    // Objects a tap sets going (pullers that throw when tapped), by name, and where to tap them.
    struct Target {
        std::string name;
        Vec3 at;
    };
    std::vector<Target> tapTargets;
    // Where a drag starts: a thing the player drags across its plane, or the object a drawn path
    // moves (the path starts at it).
    std::vector<Target> dragSources;
    bool steering = false;  // an object steered with the arrow keys / WASD

    // The grid over the ground's bounds: cell (column, row) centres at origin + step * (c, r),
    // x across and z along. A cell is a tap point when its centre is ground the camera sees.
    Vec3 gridOrigin;
    float gridStep = 1;
    int columns = 0, rows = 0;
    struct Point {
        Vec3 world;
        int column, row;
    };
    std::vector<Point> points;

    Aabb ground;
    std::optional<Aabb> goal;
    std::vector<Aabb> obstacles;
    std::optional<Vec3> object;  // the hauled object's start

    // Throws LoadError when the level can't be loaded.
    static LevelSurvey Take(const LevelSource& level, int cellsAcross = 8);
};
