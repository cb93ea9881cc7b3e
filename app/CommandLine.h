#pragma once
// The command line of `ropehaul` (see README.md). One table in CommandLine.cpp lists every flag
// with its value and its help line, so parsing, --help and the "did you mean" hint can't drift
// apart. GNU conventions: `--flag value` and `--flag=value`, `--` ends the flags. Parsing never
// exits: errors come back as one message, which the caller prints with exit code 2.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

struct CommandLine {
    bool headless = false;
    bool describe = false;
    bool fullscreen = false;
    std::optional<std::string> scene;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    std::optional<std::string> until;  // LEVEL_CLEAR, GAME_OVER or end
    std::optional<std::string> input;
    std::optional<std::string> record;
    std::optional<std::string> levels;
    std::optional<std::string> dataRoot;
    std::optional<std::string> dataDir;
    std::optional<std::string> dump;
    std::optional<std::string> log;
    std::optional<std::string> screenshot;
    unsigned debugDraw = 0;   // DebugDrawing categories shown in the window and the screenshot
    bool overlay = false;     // the designer's overlay shown from the start
    bool liveReload = false;  // reload the running level when its files change
    Vec2 screen{720, 1280};
    bool screenSet = false;  // --screen was given (a recording's own screen doesn't override it)
    bool help = false;
    bool version = false;
    // --solve LEVEL: search the level for solutions instead of playing it.
    std::optional<std::string> solve;
    std::optional<long long> runs;
    std::optional<long long> jobs;
    std::optional<long long> grid;
    std::optional<std::string> heatmap;
    bool writeSolution = false;

    // Empty error string on success.
    static CommandLine Parse(const std::vector<std::string>& args, std::string& error);
    // The synopsis line (printed after a command-line error).
    static std::string Usage();
    // The synopsis and one line per flag (--help).
    static std::string Help();
    // The known flag closest to `arg` when it looks like a misspelling of one, else empty.
    static std::string Suggest(const std::string& arg);
};
