/*
 * Decides when an edited level should be reloaded and keeps the input needed to replay it.
 * LevelStarted or NoLevel sets which files are watched, RecordFrame appends to the history, and
 * Due tells the caller when to reload. The caller then reports back through Reloaded or Failed,
 * which renew the watch.
 */
#include "app/LiveReload.h"

#include <algorithm>

#include "platform/runtime/InputRecorder.h"

void LiveReload::LevelStarted(const std::string& scene, std::vector<std::string> files, int64_t frame) {
    scene_ = scene;
    startFrame_ = frame;
    hasLevel_ = true;
    history_.clear();
    error_.clear();
    levelFiles_ = files;
    watch_.Watch(std::move(files));
    settling_ = false;
}

void LiveReload::RecordFrame(int64_t frame, float dt, const std::vector<ScriptEvent>& applied) {
    if (hasLevel_) history_ += InputRecorder::FrameLines(frame, dt, applied);
}

bool LiveReload::Due() {
    if (!enabled) return false;
    const Clock::time_point now = Clock::now();
    if (now < nextLook_) return false;
    nextLook_ = now + kPollInterval;
    // A change seen at one look is reported at the next, 250 ms or more later, and each further
    // change restarts that wait.
    if (watch_.Changed()) {
        settling_ = true;
        return false;
    }
    if (!settling_) return false;
    settling_ = false;
    return true;
}

void LiveReload::Reloaded(std::vector<std::string> files) {
    error_.clear();
    hasLevel_ = true;
    levelFiles_ = files;
    watch_.Watch(std::move(files));
    ++reloads_;
}

void LiveReload::Failed(std::string message, const std::vector<std::string>& filesTried) {
    error_ = std::move(message);
    // levelFiles_ itself stays as the last good load left it, so files from repeated failures
    // don't pile up.
    std::vector<std::string> files = levelFiles_;
    for (const std::string& f : filesTried) {
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    }
    watch_.Watch(std::move(files));
}

void LiveReload::NoLevel(const std::string& scene, std::string message, const std::vector<std::string>& filesTried) {
    scene_ = scene;
    hasLevel_ = false;
    history_.clear();
    levelFiles_.clear();
    Failed(std::move(message), filesTried);
}
