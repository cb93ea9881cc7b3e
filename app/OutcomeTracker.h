#pragma once
// OutcomeTracker: the level ending the outcome line reports — the first LEVEL_CLEAR or
// GAME_OVER of the scene that ended last (later endings of the same scene don't change it, as
// in the game itself) — and who raised it: the object and component whose code was running
// (Scene::RunningComponent), or the input-script line that raised it. Every ending is logged
// with its raiser and frame; the dump names the one that counts.
#include <optional>
#include <string>

#include "common/EventType.h"
#include "platform/scene/Json.h"

class Scene;

struct Raiser {
    std::string object;     // the raising component's object path, or empty
    std::string component;  // its type
    std::string script;     // "file:line" when an input-script line raised it
    // The component running now in `scene`, else the script line being applied (may be empty).
    static Raiser Now(const Scene* scene, std::string scriptLine);
    std::string Text() const;
    Json ToJson() const;
};

class OutcomeTracker {
public:
    explicit OutcomeTracker(std::optional<std::string> until) : until_(std::move(until)) {}

    void SceneLoaded() { sceneEnded_ = false; }
    void Raised(EVENT_TYPE type, long long frame, const Raiser& raiser);

    // The --until event has been raised.
    bool UntilHit() const { return untilHit_; }
    std::string Line() const;
    // {"event", "frame", "raisedBy"} of the ending that counts, or null.
    Json EndingJson() const;

private:
    std::optional<std::string> until_;
    std::string event_ = "none";
    long long frame_ = -1;
    Raiser raiser_;
    bool sceneEnded_ = false;
    bool untilHit_ = false;
};
