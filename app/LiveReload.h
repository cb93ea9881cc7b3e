#pragma once
// LiveReload: a designer's saved edit of the running level shows in the window at once. It
// watches the files the level was read from (its scene file and every file it imports, such as
// levels/common/Puller.json) and keeps the level's input since it started as a recording, so
// the session can rebuild the level from the edited files and replay that input up to the frame
// it had reached (Session::Reload). Off unless asked for (--live-reload, or the overlay's
// checkbox): while off it only keeps the recording, and headless runs and replays without the
// flag have none at all.
//
// A change is acted on once it has settled (the files unchanged at the next look), so an editor
// that writes a file in several steps is read once, whole.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FileWatch.h"
#include "platform/input/InputScript.h"

class LiveReload {
public:
    static constexpr std::chrono::milliseconds kPollInterval{250};

    explicit LiveReload(bool enabled) : enabled(enabled) {}

    bool enabled;

    // A level began (loaded by the game, or at the start): its name, the files it was read from,
    // and the frame its input starts at.
    void LevelStarted(const std::string& scene, std::vector<std::string> files, int64_t frame);
    // The frame's input as the engine applied it (the recording's lines).
    void RecordFrame(int64_t frame, float dt, const std::vector<ScriptEvent>& applied);

    // True when the watched files changed and have settled; looks at most every kPollInterval
    // and never while off.
    bool Due();
    // The level was rebuilt from these files (the message of a failed load is cleared).
    void Reloaded(std::vector<std::string> files);
    // The edited files don't load: the message, and the files the attempt read, watched from now
    // on with the last good level's (a fix in any of them, or a missing import created, reloads).
    void Failed(std::string message, const std::vector<std::string>& filesTried);
    // This level didn't load and nothing runs: the files it read are watched, and the reload
    // that loads it starts it afresh (there is no input of it to replay).
    void NoLevel(const std::string& scene, std::string message, const std::vector<std::string>& filesTried);
    // A level runs (false after NoLevel until the next good load).
    bool HasLevel() const { return hasLevel_; }

    const std::string& Scene() const { return scene_; }
    int64_t StartFrame() const { return startFrame_; }
    // The level's input so far, as input-script lines with the session's frame numbers.
    const std::string& History() const { return history_; }
    // The last failed load's message; empty once a reload succeeds.
    const std::string& Error() const { return error_; }
    const std::vector<std::string>& WatchedFiles() const { return watch_.Paths(); }
    int Reloads() const { return reloads_; }

private:
    using Clock = std::chrono::steady_clock;

    std::string scene_;
    std::vector<std::string> levelFiles_;  // of the last good load
    int64_t startFrame_ = 0;
    bool hasLevel_ = false;
    std::string history_;
    FileWatch watch_;
    Clock::time_point nextLook_{};
    bool settling_ = false;
    std::string error_;
    int reloads_ = 0;
};
