#include "app/Application.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"
#include "common/EventManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/InputScript.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateDump.h"
#include "platform/services/DataDir.h"
#include "platform/services/FileSettingsStore.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

#ifndef ROPEHAUL_SOURCE_DIR
#define ROPEHAUL_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;
using VORLA_COMMON::EventManager;

std::string BundledLevelsDir() { return (fs::path(ROPEHAUL_SOURCE_DIR) / "levels").string(); }

namespace {

constexpr long long kDefaultHeadlessFrames = 36000;

// The level ending the outcome line reports: the first LEVEL_CLEAR or GAME_OVER of the scene
// that ended last (later endings of the same scene don't change it, as in the game itself).
struct OutcomeTracker {
    std::string event = "none";
    long long frame = -1;
    bool sceneEnded = false;
    bool untilHit = false;
    std::optional<std::string> until;

    void SceneLoaded() { sceneEnded = false; }
    void Raised(EVENT_TYPE type, long long currentFrame) {
        if (type != ::LEVEL_CLEAR && type != ::GAME_OVER) return;
        std::string name(EnumName(type));
        if (!sceneEnded) {
            sceneEnded = true;
            event = name;
            frame = currentFrame;
        }
        if (until && (*until == "end" || *until == name)) untilHit = true;
    }
    std::string Line() const {
        return frame < 0 ? "outcome: none" : "outcome: " + event + " at frame " + std::to_string(frame);
    }
};

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int Run(const CommandLine& cl, std::ostream& out) {
    if (cl.log && !Log::SetFile(*cl.log)) {
        std::cerr << "ropehaul: cannot open the log file " << *cl.log << "\n";
        return 2;
    }

    std::string levelsDir = cl.levels ? *cl.levels : BundledLevelsDir();
    ProjectSettings project = ProjectSettings::Load((fs::path(levelsDir) / "project.json").string(),
                                                    (fs::path(cl.levels ? levelsDir : "levels") / "project.json").string());

    std::optional<InputScript> script;
    if (cl.input) script = InputScript::Load(*cl.input);
    std::optional<ScriptPlayer> player;
    if (script) {
        player.emplace(*script);
        player->Validate();
    }

    std::string dataDir = cl.dataDir ? *cl.dataDir : DefaultDataDir();
    std::unique_ptr<ISettingsStore> settings;
    std::unique_ptr<IAnalyticsSink> analytics;
    if (dataDir.empty()) {
        Log::Warning("no data folder (HOME is not set): progress and analytics are kept in memory only");
        settings = std::make_unique<MemorySettingsStore>();
        analytics = std::make_unique<MemoryAnalyticsSink>();
    } else {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        settings = std::make_unique<FileSettingsStore>(dataDir);
        analytics = std::make_unique<JsonlAnalyticsSink>(dataDir);
    }

    if (!cl.headless) {
        Log::Info("no window yet in this build: running headless");
    }

    Engine engine(project, levelsDir, *settings, *analytics);
    engine.SetScreenSize(cl.screen);
    engine.Scenes().SetDisplayDir(cl.levels ? levelsDir : "levels");

    OutcomeTracker outcome;
    outcome.until = cl.until;
    auto onLoaded = Delegate<Scene&>::FromFunction([&](Scene&) { outcome.SceneLoaded(); });
    engine.Scenes().OnSceneLoaded.Subscribe(onLoaded);
    auto onRaised = Delegate<EVENT_TYPE>::FromFunction(
        [&](EVENT_TYPE type) { outcome.Raised(type, static_cast<long long>(engine.Time().frameCount)); });
    EventManager::OnEventRaised.Subscribe(onRaised);
    struct Unsubscribe {
        Delegate<EVENT_TYPE> handler;
        ~Unsubscribe() { EventManager::OnEventRaised.Unsubscribe(handler); }
    } unsubscribe{onRaised};

    const std::string firstScene = cl.scene ? *cl.scene : project.startScene;
    if (!engine.Scenes().SceneFileExists(firstScene)) {
        throw LoadError(engine.Scenes().SceneDisplayName(firstScene) + ": no such scene in " + levelsDir);
    }
    engine.Scenes().LoadNow(firstScene);

    long long maxFrames = cl.frames ? *cl.frames : kDefaultHeadlessFrames;
    if (player) engine.onInput = [&] { player->Apply(engine.Time().frameCount, engine); };

    for (long long frame = 0; frame < maxFrames; ++frame) {
        float dt = cl.dt;
        if (script) {
            if (auto recorded = script->DtAt(frame)) dt = *recorded;
        }
        engine.RunFrame(dt);
        if (outcome.untilHit) break;
    }

    if (cl.dump) {
        Scene* scene = engine.ActiveScene();
        Json dump = scene ? DumpScene(*scene, engine.Time().frameCount - 1, engine.Time().time) : Json::object();
        if (!WriteFile(*cl.dump, PrettyJson(dump) + "\n")) {
            std::cerr << "ropehaul: cannot write the dump " << *cl.dump << "\n";
            return 1;
        }
    }
    out << outcome.Line() << std::endl;
    return 0;
}

}  // namespace

int RunApplication(const std::vector<std::string>& args, std::ostream& out) {
    std::string error;
    CommandLine cl = CommandLine::Parse(args, error);
    if (!error.empty()) {
        std::cerr << "ropehaul: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (cl.help) {
        out << CommandLine::Usage();
        return 0;
    }
    if (cl.describe) {
        out << DescribeComponentTypes();
        return 0;
    }
    try {
        return Run(cl, out);
    } catch (const ScriptError& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return 2;
    } catch (const LoadError& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "ropehaul: " << e.what() << "\n";
        return 1;
    }
}
