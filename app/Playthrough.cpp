/*
 * Runs one game session frame by frame from scripted and outside input and tracks how it ends.
 * RunFrame applies playback events, parks the outside events and the frame's dt in members, and
 * calls the engine, whose onInput callback applies the device events and passes the combined list
 * to onFrameInput. Raised events reach the outcome through a subscription held for the session's
 * lifetime.
 */
#include "app/Playthrough.h"

#include "common/EventManager.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateDump.h"

using VORLA_COMMON::EventManager;

Playthrough::Playthrough(ProjectSettings project, std::string levelsDir, std::string displayDir,
                         ISettingsStore& settings, IAnalyticsSink& analytics, std::optional<std::string> until)
    : engine_(std::move(project), std::move(levelsDir), settings, analytics),
      outcome_(std::move(until)) {
    engine_.Scenes().SetDisplayDir(std::move(displayDir));
    onLoaded_ = Delegate<Scene&>::FromFunction([this](Scene&) { outcome_.SceneLoaded(); });
    engine_.Scenes().OnSceneLoaded.Subscribe(onLoaded_);
    onRaised_ = Delegate<EVENT_TYPE>::FromFunction([this](EVENT_TYPE type) {
        outcome_.Raised(type, static_cast<long long>(engine_.Time().frameCount),
                        Raiser::Now(engine_.ActiveScene(), player_ ? player_->Applying() : std::string()));
    });
    EventManager::OnEventRaised.Subscribe(onRaised_);
    engine_.onInput = [this] {
        const int64_t frame = Frame();
        std::vector<ScriptEvent> applied;
        if (player_) {
            player_->Apply(frame, engine_);
            for (const ScriptEvent* e : script_->EventsAt(frame)) applied.push_back(*e);
        }
        // Playback events were applied in RunFrame before the engine's frame began, so here they
        // are only added to the list.
        for (ScriptEvent& e : external_) {
            if (!e.IsPlayback()) ScriptPlayer::ApplyDeviceEvent(e, engine_.Input());
            applied.push_back(std::move(e));
        }
        external_.clear();
        if (onFrameInput) onFrameInput(frame, dt_, applied);
    };
}

Playthrough::~Playthrough() {
    // Unsubscribed before the unload, so events raised while the scene goes down can't change the
    // outcome.
    EventManager::OnEventRaised.Unsubscribe(onRaised_);
    engine_.Scenes().UnloadActive();
}

void Playthrough::Play(const InputScript& script) {
    // Only a pointer is kept: the caller's script has to outlive the frames played.
    script_ = &script;
    player_.emplace(script);
    player_->Validate();
}

void Playthrough::Start(const std::string& firstScene) {
    if (!engine_.Scenes().SceneFileExists(firstScene)) {
        throw LoadError(engine_.Scenes().SceneDisplayName(firstScene) + ": no such scene in " +
                        engine_.Scenes().LevelsDir());
    }
    engine_.Scenes().LoadNow(firstScene);
}

std::optional<float> Playthrough::RecordedDt() const { return script_ ? script_->DtAt(Frame()) : std::nullopt; }

void Playthrough::RunFrame(float dt, std::vector<ScriptEvent> external) {
    const int64_t frame = Frame();
    if (player_) player_->ApplyPlayback(frame, engine_);
    for (ScriptEvent& e : external) {
        // Outside events take this session's frame number, whatever they arrived with.
        e.frame = frame;
        if (e.IsPlayback()) ScriptPlayer::ApplyPlaybackEvent(e, engine_);
    }
    external_ = std::move(external);
    dt_ = dt;
    engine_.RunFrame(dt);
}

Json Playthrough::Dump() const {
    Scene* scene = engine_.ActiveScene();
    if (!scene) return Json::object();
    // frameCount is the next frame to run, so the dump names the one before it.
    Json dump = DumpScene(*scene, engine_.Time().frameCount - 1, engine_.Time().time);
    Json ending = outcome_.EndingJson();
    if (ending.is_null()) return dump;
    // "ending" before the objects, where a reader looks first.
    Json out = Json::object();
    for (auto it = dump.begin(); it != dump.end(); ++it) {
        if (it.key() == "objects") out["ending"] = ending;
        out[it.key()] = it.value();
    }
    return out;
}
