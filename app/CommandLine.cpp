/*
 * Turns the argument list into a CommandLine by walking it once, left to right, and looking each
 * flag up in kFlags. A row of that table says where its value goes: through a member pointer for a
 * switch or a plain text, or to a function that checks the text and writes the member itself.
 * Those functions answer with an empty string for success, and the first non-empty answer ends the
 * walk, so the struct returned beside an error is only partly filled. The help text and the
 * spelling hint are built from the same rows.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/core/Spelling.h"
#include "platform/render/DebugDrawing.h"

namespace {
// std::from_chars skips no blanks and takes no leading plus, and the end-pointer test demands that
// the whole text was used, so "12x", " 12" and "" all fail. A number too large for long long fails
// through r.ec. Minus signs pass, so callers check the range themselves.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", which isfinite turns away. Without it a NaN would slip
// through ParseDt, whose range comparisons are false for it.
bool ParseFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// A flag: its name, the name of its value (empty for a switch), its help line (empty for a short
// alias), and what it sets: a switch, a text, or a value checked by `parse` (which returns an
// error message, empty when the value is good).
struct Flag {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    // Parse tests these three pointers one after another, so a row needs at least one of them;
    // with all three null the flag would be accepted and change nothing.
    bool CommandLine::*on = nullptr;
    std::optional<std::string> CommandLine::*text = nullptr;
    std::string (*parse)(CommandLine& cl, const std::string& value) = nullptr;
};

std::string ParseFrames(CommandLine& cl, const std::string& v) {
    long long n = 0;
    if (!ParseInt(v, n) || n < 1) return "--frames needs a whole number of 1 or more, got \"" + v + "\"";
    cl.frames = n;
    return {};
}

std::string ParseDt(CommandLine& cl, const std::string& v) {
    // Zero is refused and 1 is accepted. The number lands in cl.dt before the range test, so after
    // an error cl.dt may hold the refused value.
    if (!ParseFloat(v, cl.dt) || cl.dt <= 0.0f || cl.dt > 1.0f)
        return "--dt needs seconds between 0 and 1, got \"" + v + "\"";
    return {};
}

std::string ParseUntil(CommandLine& cl, const std::string& v) {
    if (v != "LEVEL_CLEAR" && v != "GAME_OVER" && v != "end")
        return "--until takes LEVEL_CLEAR, GAME_OVER or end, got \"" + v + "\"";
    cl.until = v;
    return {};
}

std::string ParseScreen(CommandLine& cl, const std::string& v) {
    auto x = v.find('x');
    long long w = 0, h = 0;
    // The split is at the first 'x': "720x1280" gives 720 and 1280, while "720x1280x2" leaves
    // "1280x2" for the height, which ParseInt refuses. Whole numbers up to the 16384 limit convert
    // to float exactly.
    if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 || h < 16 ||
        w > 16384 || h > 16384)
        return "--screen needs WIDTHxHEIGHT in pixels (16-16384), got \"" + v + "\"";
    cl.screen = {static_cast<float>(w), static_cast<float>(h)};
    cl.screenSet = true;
    return {};
}

// A whole number from 1 to `most` into `out`.
std::string ParseCount(const char* flag, long long most, std::optional<long long>& out, const std::string& v) {
    // The limits the callers below pass in all fit an int, which RunSolve relies on when it casts
    // these counts.
    long long n = 0;
    if (!ParseInt(v, n) || n < 1 || n > most) {
        return std::string(flag) + " needs a whole number from 1 to " + std::to_string(most) + ", got \"" + v + "\"";
    }
    out = n;
    return {};
}
std::string ParseRuns(CommandLine& cl, const std::string& v) { return ParseCount("--runs", 1'000'000, cl.runs, v); }
std::string ParseJobs(CommandLine& cl, const std::string& v) { return ParseCount("--jobs", 256, cl.jobs, v); }
std::string ParseGrid(CommandLine& cl, const std::string& v) { return ParseCount("--grid", 64, cl.grid, v); }
std::string ParseDebugDraw(CommandLine& cl, const std::string& v) {
    std::string error;
    // A refused list leaves cl.debugDraw as it was. A good one replaces the whole mask, so a
    // second --debug-draw overrides the first instead of adding to it.
    auto categories = DebugDrawing::Parse(v, error);
    if (!categories) return "--debug-draw: " + error;
    cl.debugDraw = *categories;
    return {};
}

using CL = CommandLine;
// Row order is the order of the help listing. A row with help text must have a name that starts
// with two dashes, since Suggest cuts off the first two characters; the rows without help are left
// out of both the listing and the hint.
const Flag kFlags[] = {
    {.name = "--headless", .help = "no window, GPU or audio device; fixed frame time", .on = &CL::headless},
    {.name = "--scene", .value = "NAME", .help = "open this scene instead of the start scene", .text = &CL::scene},
    {.name = "--frames",
     .value = "N",
     .help = "stop after N frames (headless default: until --until, or 36000)",
     .parse = ParseFrames},
    {.name = "--dt", .value = "S", .help = "frame time in seconds, headless (default 1/60)", .parse = ParseDt},
    {.name = "--until",
     .value = "EVENT",
     .help = "stop after the frame that raised LEVEL_CLEAR, GAME_OVER or end (either)",
     .parse = ParseUntil},
    {.name = "--input", .value = "FILE", .help = "play an input script", .text = &CL::input},
    {.name = "--record", .value = "FILE", .help = "write the session's input as an input script", .text = &CL::record},
    {.name = "--levels",
     .value = "DIR",
     .help = "the levels folder (project.json and scene files) to use",
     .text = &CL::levels},
    {.name = "--data-root",
     .value = "DIR",
     .help = "where the game's levels/ and assets/ are (default: found from the program)",
     .text = &CL::dataRoot},
    {.name = "--data-dir",
     .value = "DIR",
     .help = "settings and analytics folder (default $XDG_DATA_HOME/ropehaul)",
     .text = &CL::dataDir},
    {.name = "--dump", .value = "FILE", .help = "write the final state of the scene", .text = &CL::dump},
    {.name = "--log",
     .value = "FILE",
     .help = "also write the log there (it always goes to standard error)",
     .text = &CL::log},
    {.name = "--screen",
     .value = "WxH",
     .help = "screen size in pixels (default 720x1280, portrait)",
     .parse = ParseScreen},
    {.name = "--fullscreen",
     .help = "open the window full screen (F11 or Alt+Enter toggles it)",
     .on = &CL::fullscreen},
    {.name = "--screenshot",
     .value = "FILE",
     .help = "write a PNG of the last frame (needs a GL context)",
     .text = &CL::screenshot},
    {.name = "--debug-draw",
     .value = "LIST",
     .help = "draw colliders,triggers,contacts,rays,ropes (or all) over the frame; F2-F6 toggle them",
     .parse = ParseDebugDraw},
    {.name = "--overlay",
     .help = "show the designer's overlay in the window from the start (F1 toggles it)",
     .on = &CL::overlay},
    {.name = "--live-reload",
     .help = "reload the level when its file or a file it imports changes on disk (the overlay switches it)",
     .on = &CL::liveReload},
    {.name = "--describe",
     .help = "print every component type with its fields and handler methods, and exit",
     .on = &CL::describe},
    {.name = "--solve",
     .value = "NAME",
     .help = "search the level for solutions and rate it, instead of playing (levels/README.md)",
     .text = &CL::solve},
    {.name = "--runs", .value = "N", .help = "--solve: plays the search may spend (default 500)", .parse = ParseRuns},
    {.name = "--jobs",
     .value = "N",
     .help = "--solve: processes playing at once (default: one a core)",
     .parse = ParseJobs},
    {.name = "--grid",
     .value = "N",
     .help = "--solve: tap grid cells across the ground's narrower side (default 8)",
     .parse = ParseGrid},
    {.name = "--heatmap",
     .value = "FILE",
     .help = "--solve: draw the first-tap heat map as a PNG",
     .text = &CL::heatmap},
    {.name = "--write-solution",
     .help = "--solve: store the shortest win as solutions/LEVEL.win.jsonl",
     .on = &CL::writeSolution},
    {.name = "--version", .help = "print the version and exit", .on = &CL::version},
    {.name = "--help", .help = "print this help and exit", .on = &CL::help},
    {.name = "-h", .on = &CL::help},
    {.name = "-V", .on = &CL::version},
};

const Flag* FindFlag(std::string_view name) {
    for (const Flag& f : kFlags)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

std::string CommandLine::Usage() {
    return "usage: ropehaul [--headless] [--scene NAME] [OPTION]...\n"
           "Try 'ropehaul --help' for the list of options.\n";
}

std::string CommandLine::Help() {
    std::string text = "usage: ropehaul [--headless] [--scene NAME] [OPTION]...\n"
                       "Ropehaul: haul the crate into the goal with rope pullers. Plays in a window; --headless\n"
                       "runs without one (level designers' replays, dumps and screenshots).\n\n";
    // Becomes the length of the longest "name value" pair, here 17 from "--screenshot FILE", so
    // "--dt S", 6 long, is padded with 17 + 2 - 6 = 13 blanks. As the loop covers all the rows,
    // the unsigned subtraction below can't wrap and leaves a gap of at least 2.
    size_t width = 0;
    for (const Flag& f : kFlags) width = std::max(width, f.name.size() + 1 + f.value.size());
    for (const Flag& f : kFlags) {
        if (f.help.empty()) continue;  // short aliases
        std::string left(f.name);
        if (!f.value.empty()) {
            left += ' ';
            left += f.value;
        }
        text += "  ";
        text += left;
        text.append(width + 2 - left.size(), ' ');
        text += f.help;
        text += '\n';
    }
    text += "\nA value may also follow an '=' (--scene=_Level1). ROPEHAUL_DATA_ROOT sets the default of\n"
            "--data-root. Exit codes: 0 ran, 2 bad command line or input script, 3 an invalid project or\n"
            "scene file, 1 anything else.\n";
    return text;
}

std::string CommandLine::Suggest(const std::string& arg) {
    // Reduces "--scen=_Level1" to "scen" before comparing. An argument of dashes alone ends up
    // empty, because erasing up to npos clears the string, and gets no hint.
    std::string bare = arg.substr(0, arg.find('='));
    bare.erase(0, bare.find_first_not_of('-'));
    if (bare.empty()) return {};
    std::vector<std::string_view> names;
    for (const Flag& f : kFlags) {
        if (!f.help.empty()) names.push_back(std::string_view(f.name).substr(2));
    }
    std::string closest = ClosestName(bare, names);
    return closest.empty() ? closest : "--" + closest;
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    // The caller tells success from failure by this string alone, so text left from before must
    // go.
    error.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An '=' counts only in an argument that starts with two dashes; rfind with position 0 is
        // a starts-with test. Otherwise eq is npos, substr keeps the whole argument, and "-h=1" is
        // looked up as it stands and found unknown.
        const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const Flag* flag = FindFlag(name);
        if (!flag) {
            if (arg.empty() || arg[0] != '-') {
                error = "unexpected argument \"" + arg + "\"";
                return cl;
            }
            error = "unknown option \"" + name + "\"";
            if (std::string hint = Suggest(arg); !hint.empty()) error += "; did you mean " + hint + "?";
            return cl;
        }
        std::string value;
        if (flag->value.empty()) {
            if (eq != std::string::npos) {
                error = name + " takes no value";
                return cl;
            }
        } else if (eq != std::string::npos) {
            // Only the first '=' divides, so "--input=a=b" gives the value "a=b". With nothing
            // after the '=' the value is empty, which a text flag stores and the number parsers
            // refuse.
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            // Stepping i here keeps the value from being read as an argument of its own. A value
            // starting with two dashes has to use the '=' form, but one dash is let through:
            // "--frames -5" hands "-5" to ParseFrames, which refuses it.
            value = args[++i];
        } else {
            error = name + " needs a value (" + name + " " + std::string(flag->value) + ")";
            return cl;
        }
        if (flag->on) cl.*flag->on = true;
        // A flag given twice overwrites its earlier value, so the last one wins.
        if (flag->text) cl.*flag->text = value;
        if (flag->parse) {
            error = flag->parse(cl, value);
            if (!error.empty()) return cl;
        }
    }
    return cl;
}
