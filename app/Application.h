#pragma once
// The `ropehaul` program: parses the command line, loads the project and the first scene, runs
// frames (headless: a fixed frame time; windowed: the display's pace), and finishes with one
// outcome line, "outcome: LEVEL_CLEAR at frame 812" (or GAME_OVER, or none).
//
// Exit codes: 0 ran; 2 bad command line or input script; 3 an invalid project or scene file;
// 1 anything else. Each failure prints one clear line on standard error.
#include <iosfwd>
#include <string>
#include <vector>

int RunApplication(const std::vector<std::string>& args, std::ostream& out);

// The bundled levels folder (the source tree's levels/).
std::string BundledLevelsDir();
