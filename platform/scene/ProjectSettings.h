#pragma once
// levels/project.json: the start scene, the build list (its order gives build indices), the
// fixed time step, gravity, layer names and which layers collide.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec3.h"

struct ProjectSettings {
    std::string startScene;
    std::vector<std::string> buildList;
    float fixedTimeStep = 0.02f;
    // Longest frame the clock accepts; a longer frame (a stall) is cut to this, so the
    // simulation never runs more than maxDeltaTime / fixedTimeStep steps in one frame.
    float maxDeltaTime = 0.25f;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<std::string, 32> layerNames{};
    // Bit j of row i: layers i and j collide. Symmetric.
    std::array<uint32_t, 32> layerCollisions{};
    // Ray casts and pointer presses hit trigger volumes.
    bool queriesHitTriggers = true;

    ProjectSettings();

    int BuildIndexOf(std::string_view scene) const;
    // -1 when no layer has this name.
    int LayerByName(std::string_view name) const;
    bool LayersCollide(int a, int b) const;
    // Letters, digits, '_' and '-' only: a scene name can't reach outside the levels folder.
    static bool IsValidSceneName(std::string_view name);
    void SetLayersCollide(int a, int b, bool collide);

    // Reads and checks a project file; throws LoadError naming the file and JSON path.
    static ProjectSettings Load(const std::string& path, const std::string& displayName);
};
