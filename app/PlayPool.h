#pragma once
// PlayPool: plays many input scripts on one level headless, in parallel worker processes. The
// game's channels and manager Instances are static, so plays can't share a process at the same
// time; each worker, forked from this process, plays its share one after another and writes one
// result line per play into a pipe. A worker that dies (a crash) leaves its unfinished plays
// marked as errors, and the pool carries on. With one job (or where fork is unavailable) the
// plays run here, one after another.
#include <string>
#include <vector>

#include "app/LevelSurvey.h"

struct PlayResult {
    enum class Outcome { Win, Lose, Stall, Error };
    Outcome outcome = Outcome::Error;
    int64_t endFrame = -1;  // the ending's frame, or the last frame played
    // The hauled object's closest approach to the goal's centre during the play, metres (a
    // large number when the level has neither).
    float closest = 1e9f;
    std::string detail;  // what raised the ending, or the error
};

class PlayPool {
public:
    PlayPool(const LevelSource& level, int jobs) : level_(level), jobs_(jobs < 1 ? 1 : jobs) {}

    // Plays every script (JSON Lines text) for at most maxFrames[i] frames; results in order.
    std::vector<PlayResult> Play(const std::vector<std::string>& scripts, const std::vector<int64_t>& maxFrames) const;

    // One play, in this process.
    static PlayResult PlayOne(const LevelSource& level, const std::string& script, int64_t maxFrames);

private:
    const LevelSource& level_;
    int jobs_;
};
