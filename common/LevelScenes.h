#pragma once
// Level scenes are named "_Level" followed by the level number in decimal.
#include <cstdint>
#include <string>
#include <string_view>

class EngineServices;
struct ProjectSettings;

namespace VORLA_COMMON {

// The settings key the start scene reads the level to open from.
inline constexpr std::string_view kLevelNumberKey = "levelNumber";

std::string LevelSceneName(int32_t levelNumber);

// Loads the level scene of `levelNumber` (at the end of the frame). A number whose scene is not
// in the build list — negative, too high, or a level that was removed — would leave the game on
// a missing scene: level 0 is loaded instead, 0 is stored under `key`, and one warning is logged.
void LoadLevelScene(EngineServices& engine, int32_t levelNumber, std::string_view key);

// The highest n such that _Level0 .. _Leveln are all in the build list; -1 without _Level0.
int32_t LastLevelInBuildList(const ProjectSettings& project);

}  // namespace VORLA_COMMON
