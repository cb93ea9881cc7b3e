#include "app/Application.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/OutcomeTracker.h"
#include "app/Presentation.h"
#include "app/ScriptPlayer.h"
#include "common/EventManager.h"
#include "common/LevelScenes.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/FramePacer.h"
#include "platform/runtime/InputRecorder.h"
#include "platform/runtime/Window.h"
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

std::string ScreenText(Vec2 s) {
    return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

// A replayed recording runs on its own screen (touch positions are pixels of it) unless
// --screen says otherwise; anything else that differs from when it was made is worth a warning,
// since the replay may then take another course.
Vec2 ScreenForReplay(const CommandLine& cl, const InputScript& script) {
    const auto& header = script.Header();
    if (!header || !header->screen || *header->screen == cl.screen) return cl.screen;
    if (cl.screenSet) {
        Log::Warning(script.Name() + " was recorded at " + ScreenText(*header->screen) + ", replayed at " +
                     ScreenText(cl.screen) + " (--screen): touches may land elsewhere");
        return cl.screen;
    }
    Log::Info(script.Name() + ": replaying at its recorded screen " + ScreenText(*header->screen));
    return *header->screen;
}

void WarnAboutHeaderDifferences(const InputScript& script, const std::string& firstScene,
                                const ISettingsStore& settings) {
    const auto& header = script.Header();
    if (!header) return;
    if (header->version > RecordingHeader::kVersion) {
        Log::Warning(script.Name() + " has format version " + std::to_string(header->version) +
                     "; this program knows version " + std::to_string(RecordingHeader::kVersion));
    }
    if (!header->scene.empty() && header->scene != firstScene) {
        Log::Warning(script.Name() + " was recorded from scene " + header->scene + ", replayed from " + firstScene);
    }
    const int32_t stored = settings.GetInt(VORLA_COMMON::kLevelNumberKey);
    if (header->levelNumber && *header->levelNumber != stored) {
        Log::Warning(script.Name() + " was recorded with stored level " + std::to_string(*header->levelNumber) +
                     ", replayed with stored level " + std::to_string(stored));
    }
}

// The dump's top level with "ending" before the objects, where a reader looks first.
Json WithEnding(const Json& dump, const Json& ending) {
    Json out = Json::object();
    for (auto it = dump.begin(); it != dump.end(); ++it) {
        if (it.key() == "objects") out["ending"] = ending;
        out[it.key()] = it.value();
    }
    return out;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int Run(const CommandLine& cl, std::ostream& out, const ApplicationHooks& hooks) {
    if (cl.log && !Log::SetFile(*cl.log)) {
        std::cerr << "ropehaul: cannot open the log file " << *cl.log << "\n";
        return 2;
    }

    std::string levelsDir = cl.levels ? *cl.levels : BundledLevelsDir();
    ProjectSettings project =
        ProjectSettings::Load((fs::path(levelsDir) / "project.json").string(),
                              (fs::path(cl.levels ? levelsDir : "levels") / "project.json").string());

    std::optional<InputScript> script;
    if (cl.input) script = InputScript::Load(*cl.input);
    const Vec2 screen = script ? ScreenForReplay(cl, *script) : cl.screen;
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

    // The window, or headless. A headless run still needs a GL context for --screenshot.
    Presentation presentation;
    bool windowed = false;
    if (!cl.headless) {
        std::string why;
        if (!Window::DisplayAvailable()) {
            Log::Info("no display (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset): running headless");
        } else if (!presentation.OpenWindow(screen, why)) {
            Log::Info("no window (" + why + "): running headless");
        } else {
            windowed = true;
            Log::Info("window: " + presentation.RendererDescription());
        }
    }
    if (cl.screenshot && !presentation.HasRenderer()) {
        std::string why;
        if (!presentation.OpenOffscreen(screen, why)) {
            std::cerr << "ropehaul: --screenshot needs an OpenGL context and none could be made (" << why
                      << "); try SDL_VIDEODRIVER=offscreen on Mesa\n";
            return 1;
        }
    }

    Engine engine(project, levelsDir, *settings, *analytics);
    engine.SetScreenSize(screen);
    if (windowed) {
        // Sound with the window; the game plays on silently when no device opens.
        std::string why;
        if (auto device = SdlAudioDevice::Open(why)) {
            engine.SetAudioDevice(std::move(device));
        } else {
            Log::Warning(why + ": playing without sound");
        }
    }
    engine.Scenes().SetDisplayDir(cl.levels ? levelsDir : "levels");

    OutcomeTracker outcome(cl.until);
    auto onLoaded = Delegate<Scene&>::FromFunction([&](Scene&) { outcome.SceneLoaded(); });
    engine.Scenes().OnSceneLoaded.Subscribe(onLoaded);
    auto onRaised = Delegate<EVENT_TYPE>::FromFunction([&](EVENT_TYPE type) {
        outcome.Raised(type, static_cast<long long>(engine.Time().frameCount),
                       Raiser::Now(engine.ActiveScene(), player ? player->Applying() : std::string()));
    });
    EventManager::OnEventRaised.Subscribe(onRaised);
    struct Unsubscribe {
        Delegate<EVENT_TYPE> handler;
        ~Unsubscribe() { EventManager::OnEventRaised.Unsubscribe(handler); }
    } unsubscribe{onRaised};

    const std::string firstScene = cl.scene ? *cl.scene : project.startScene;
    if (!engine.Scenes().SceneFileExists(firstScene)) {
        throw LoadError(engine.Scenes().SceneDisplayName(firstScene) + ": no such scene in " + levelsDir);
    }
    if (script) WarnAboutHeaderDifferences(*script, firstScene, *settings);
    InputRecorder recorder;
    if (cl.record) {
        RecordingHeader header;
        header.screen = screen;
        header.scene = firstScene;
        header.levelNumber = settings->GetInt(VORLA_COMMON::kLevelNumberKey);
        std::string why;
        if (!recorder.Open(*cl.record, header, why)) {
            std::cerr << "ropehaul: " << why << "\n";
            return 1;
        }
    }
    engine.Scenes().LoadNow(firstScene);

    // How long to run: --frames; else a recording ends where it was recorded (its last frame
    // has a frame time); else a shown window runs until it is closed, anything else (headless,
    // the offscreen driver's unseen window) for 36000 frames.
    long long maxFrames = presentation.Shown() ? std::numeric_limits<long long>::max() : kDefaultHeadlessFrames;
    if (script && script->LastFrame() >= 0 && script->DtAt(script->LastFrame())) maxFrames = script->LastFrame() + 1;
    if (cl.frames) maxFrames = *cl.frames;

    // This frame's input, in the order it reaches the engine: the script's events, then the
    // window's. The recording holds exactly that, so a replay applies the same calls.
    float frameDt = cl.dt;
    std::vector<ScriptEvent> applied;
    engine.onInput = [&] {
        const int64_t frame = static_cast<int64_t>(engine.Time().frameCount);
        applied.clear();
        if (player) {
            player->Apply(frame, engine);
            for (const ScriptEvent* e : script->EventsAt(frame)) applied.push_back(*e);
        }
        for (ScriptEvent& e : presentation.PollInput(frame)) {
            ScriptPlayer::ApplyDeviceEvent(e, engine.Input());
            applied.push_back(std::move(e));
        }
        if (cl.record) recorder.RecordFrame(frame, frameDt, applied);
    };
    if (windowed) engine.onRender = [&](Scene& scene) { presentation.Render(scene); };

    FramePacer pacer(presentation.Shown() && !presentation.VsyncOn());
    for (long long frame = 0; frame < maxFrames; ++frame) {
        if (hooks.beforeFrame) hooks.beforeFrame(frame);
        frameDt = windowed ? pacer.NextFrameTime(1e-4f, std::min(1.0f, project.maxDeltaTime), presentation.Idle())
                           : cl.dt;
        if (script) {
            if (auto recorded = script->DtAt(frame)) frameDt = *recorded;
        }
        if (player) player->ApplyPlayback(frame, engine);
        engine.RunFrame(frameDt);
        if (windowed) presentation.Present();
        if (outcome.UntilHit() || presentation.QuitRequested()) break;
    }
    if (cl.record && !recorder.Good()) {
        std::cerr << "ropehaul: cannot write the recording " << *cl.record << "\n";
        return 1;
    }
    if (cl.screenshot) {
        // The picture of the state the last frame left.
        std::string why;
        PixelImage image;
        if (Scene* scene = engine.ActiveScene()) image = presentation.Capture(*scene, screen, why);
        if (image.width == 0 || !WritePng(*cl.screenshot, image, why)) {
            std::cerr << "ropehaul: no screenshot: " << (why.empty() ? "no scene" : why) << "\n";
            return 1;
        }
    }

    if (cl.dump) {
        Scene* scene = engine.ActiveScene();
        Json dump = scene ? DumpScene(*scene, engine.Time().frameCount - 1, engine.Time().time) : Json::object();
        if (Json ending = outcome.EndingJson(); !ending.is_null()) dump = WithEnding(dump, ending);
        if (!WriteFile(*cl.dump, PrettyJson(dump) + "\n")) {
            std::cerr << "ropehaul: cannot write the dump " << *cl.dump << "\n";
            return 1;
        }
    }
    out << outcome.Line() << std::endl;
    return 0;
}

}  // namespace

int RunApplication(const std::vector<std::string>& args, std::ostream& out, const ApplicationHooks& hooks) {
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
        return Run(cl, out, hooks);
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
