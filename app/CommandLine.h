#pragma once
// The command line of `ropehaul` (see README.md). Parsing never exits: errors come back as a
// message, which the caller prints with exit code 2.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

struct CommandLine {
    bool headless = false;
    bool describe = false;
    std::optional<std::string> scene;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    std::optional<std::string> until;  // LEVEL_CLEAR, GAME_OVER or end
    std::optional<std::string> input;
    std::optional<std::string> record;
    std::optional<std::string> levels;
    std::optional<std::string> dataDir;
    std::optional<std::string> dump;
    std::optional<std::string> log;
    std::optional<std::string> screenshot;
    Vec2 screen{720, 1280};
    bool screenSet = false;  // --screen was given (a recording's own screen doesn't override it)
    bool help = false;

    // Empty error string on success.
    static CommandLine Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};
