#pragma once
// Solver (`ropehaul --solve LEVEL`): the game searches a level for solutions by playing it
// headless many times, in parallel worker processes (PlayPool).
//
// A plan is the start click at frame 10 and then a few actions — a tap on a ground point of the
// survey's grid; a tap on a puller that throws when tapped; a press of a button shown during play
// (not one that restarts or pauses), held for a while; a drag from a thing the player drags (or
// from where a drawn path starts) to a grid point; a steering key held for a while — each some
// frames after the one before. The search first tries every single
// action at frame 40; then, round by round, it takes the most promising plays that didn't win
// (those that brought the object closest to the goal) and tries them with one more action at one
// of a few delays (within the puller budget and three button presses), and with their last
// action later (timing is what some levels are about), until the budget of runs is spent or
// nothing is left to try. A play that has not ended 30 s after its last action, or whose object
// has stood still for 8 s, is a stall.
//
// The report: wins, losses and stalls; the shortest win (fewest actions, then the earliest
// clear), which --write-solution stores as levels/solutions/<LEVEL>.win.jsonl; what a first tap
// (or drag) to each grid point led to, as a top-down map (text, and a heat-map PNG with
// --heatmap); and the
// level's difficulty: the share of its plausible tap patterns (levels/patterns/<LEVEL>.jsonl,
// the same set the pattern test plays) that win.
#include <optional>
#include <string>
#include <vector>

#include "app/LevelSurvey.h"
#include "app/PlayPool.h"

struct SolveOptions {
    int runs = 500;  // plays the search may spend (the plausible patterns come on top)
    int jobs = 1;
    int cellsAcross = 8;                      // the tap grid: this many cells across the ground's narrower side
    std::optional<std::string> heatmap;       // PNG path
    std::optional<std::string> solutionPath;  // where the shortest win is written
    int64_t stallFrames = 30 * 60;            // a play that runs this long after its last action stalls
};

struct PlanAction {
    enum class Kind {
        Tap,    // a tap on grid point `point`: places a puller
        TapOn,  // a tap on an object that answers one (a puller that throws when tapped), at `at`
        Press,  // button `name` pressed and held `frames`
        Drag,   // from `at` (a thing to drag, or where a path starts) through grid points `via` to grid
                // point `point`, over `frames`
        Steer,  // key `name` (up, down, left, right) held `frames`
    };
    Kind kind = Kind::Tap;
    int64_t frame = 0;
    int point = -1;
    std::vector<int> via;
    Vec3 at;
    std::string name;
    int frames = 0;
    int64_t EndFrame() const { return kind == Kind::Tap || kind == Kind::TapOn ? frame + 1 : frame + frames + 1; }
};

struct Plan {
    std::vector<PlanAction> actions;
    int Taps() const;  // on the ground: each one spends a puller
    int64_t LastFrame() const { return actions.empty() ? 0 : actions.back().EndFrame(); }
    // The grid point the first action reaches (a tap's or a drag's end), or -1.
    int FirstPoint() const;
    // The plan as an input script (JSON Lines).
    std::string Script(const LevelSurvey& survey) const;
    std::string Describe(const LevelSurvey& survey) const;
};

struct SolveRun {
    Plan plan;
    PlayResult result;
};

struct PatternResult {
    std::string name;
    PlayResult result;
};

struct SolveReport {
    std::string scene;
    LevelSurvey survey;
    std::vector<SolveRun> runs;
    std::vector<PatternResult> patterns;  // empty when the level has no pattern file
    std::optional<size_t> shortestWin;    // index into runs
    double seconds = 0;
    int Count(PlayResult::Outcome outcome) const;
    // Share of the plausible patterns that win, when there are any.
    std::optional<double> Difficulty() const;
    // Some plays began with a tap on the grid or a drag to it: there is a first-action map.
    bool HasMap() const;
};

// Throws LoadError when the level can't be loaded, ScriptError on a bad pattern file.
SolveReport Solve(const LevelSource& level, const SolveOptions& options);
// The report as text (what `--solve` prints).
std::string ReportText(const SolveReport& report, const SolveOptions& options);
