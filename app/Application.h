#pragma once
// The `ropehaul` program: parses the command line, loads the project and the first scene, runs
// frames (headless: a fixed frame time; windowed: the display's pace), and finishes with one
// outcome line, "outcome: LEVEL_CLEAR at frame 812" (or GAME_OVER, or none).
//
// Windowed unless --headless; with no display (or no GL context) it says so in one log line and
// runs headless. --record writes every frame's time and input; `--headless --input` of that file
// replays the session exactly and, unless --frames says otherwise, stops at its last frame.
// --screenshot draws the state the last frame left into a PNG, headless too where an offscreen
// GL context can be had (SDL_VIDEODRIVER=offscreen on Mesa), else it fails with exit code 1.
//
// Exit codes: 0 ran; 2 bad command line or input script; 3 an invalid project or scene file;
// 1 anything else. Each failure prints one clear line on standard error.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// A seam for tests that drive a windowed run: called before each frame (e.g. to push SDL events).
struct ApplicationHooks {
    std::function<void(long long frame)> beforeFrame;
};

int RunApplication(const std::vector<std::string>& args, std::ostream& out, const ApplicationHooks& hooks = {});

// The bundled levels folder (the source tree's levels/).
std::string BundledLevelsDir();

struct CommandLine;
struct ProjectSettings;
// The levels folder a command line names (--levels, else the bundled one), how messages name it
// ("levels" for the bundled one), and its project file.
std::string LevelsDirOf(const CommandLine& cl);
std::string LevelsDisplayDirOf(const CommandLine& cl);
ProjectSettings LoadProjectOf(const CommandLine& cl);
