/*
 * Turns raised level endings into one recorded outcome and a description of who raised it. A
 * Raiser is captured at the moment of the event, and Raised logs every ending but stores only the
 * first since the last SceneLoaded. SceneLoaded clears just the flag, so Line and EndingJson keep
 * reporting the old ending until the new scene has one.
 */
#include "app/OutcomeTracker.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

Raiser Raiser::Now(const Scene* scene, std::string scriptLine) {
    Raiser r;
    if (Component* c = scene ? scene->RunningComponent() : nullptr) {
        r.object = c->Object().Path();
        r.component = c->Type().name;
    }
    r.script = std::move(scriptLine);
    return r;
}

std::string Raiser::Text() const {
    std::string text;
    if (!component.empty()) text = object + " (" + component + ")";
    if (!script.empty()) text += (text.empty() ? "the input script " : ", from ") + script;
    return text.empty() ? "no component" : text;
}

Json Raiser::ToJson() const {
    Json j = Json::object();
    if (!component.empty()) {
        j["object"] = object;
        j["component"] = component;
    }
    if (!script.empty()) j["script"] = script;
    return j;
}

void OutcomeTracker::Raised(EVENT_TYPE type, long long frame, const Raiser& raiser) {
    if (type != ::LEVEL_CLEAR && type != ::GAME_OVER) return;
    std::string name(EnumName(type));
    Log::Info(name + " at frame " + std::to_string(frame) + ", raised by " + raiser.Text());
    if (!sceneEnded_) {
        sceneEnded_ = true;
        event_ = name;
        frame_ = frame;
        raiser_ = raiser;
    }
    // Tested for every ending, not just the stored one: "end" matches both events, and a GAME_OVER
    // after a LEVEL_CLEAR can still satisfy an until of GAME_OVER.
    if (until_ && (*until_ == "end" || *until_ == name)) untilHit_ = true;
}

std::string OutcomeTracker::Line() const {
    return frame_ < 0 ? "outcome: none" : "outcome: " + event_ + " at frame " + std::to_string(frame_);
}

Json OutcomeTracker::EndingJson() const {
    if (frame_ < 0) return nullptr;
    return Json{{"event", event_}, {"frame", frame_}, {"raisedBy", raiser_.ToJson()}};
}
