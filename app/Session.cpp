#include "app/Session.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "common/LevelScenes.h"
#include "platform/assets/AssetPaths.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Window.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/services/DataDir.h"
#include "platform/services/DataFolder.h"
#include "platform/services/FileSettingsStore.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

namespace fs = std::filesystem;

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

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

Session::Session(const CommandLine& cl, std::ostream& out, const ApplicationHooks& hooks)
    : cl_(cl),
      out_(out),
      hooks_(hooks),
      frameDt_(cl.dt) {}

Session::~Session() = default;

void Session::UseDataRoot(const CommandLine& cl) {
    if (cl.dataRoot) SetDataRoot(*cl.dataRoot);
    if (!cl.levels && !IsDataRoot(DataRoot())) {
        throw SessionError(3, "the game's data (levels/project.json) is not in " + DataRoot() +
                                  "; give its folder with --data-root DIR or ROPEHAUL_DATA_ROOT");
    }
}

std::unique_ptr<Session> Session::Open(const CommandLine& cl, std::ostream& out, const ApplicationHooks& hooks) {
    if (cl.log && !Log::SetFile(*cl.log)) throw SessionError(2, "cannot open the log file " + *cl.log);
    UseDataRoot(cl);
    std::unique_ptr<Session> s(new Session(cl, out, hooks));

    s->levelsDir_ = LevelsDirOf(cl);
    ProjectSettings project = LoadProjectOf(cl);
    s->firstScene_ = cl.scene ? *cl.scene : project.startScene;

    if (cl.input) s->script_ = InputScript::Load(*cl.input);
    s->screen_ = s->script_ ? ScreenForReplay(cl, *s->script_) : cl.screen;

    s->OpenDataStores();
    s->OpenPresentation();
    if (s->windowed_ || cl.liveReload) {
        s->reload_ = std::make_unique<LiveReload>(cl.liveReload);
        s->presentation_.SetLiveReload(s->reload_.get());
    }
    s->play_ = s->NewPlaythrough(std::move(project));
    if (s->script_) s->play_->Play(*s->script_);
    s->ConnectWindow();
    if (s->script_) WarnAboutHeaderDifferences(*s->script_, s->firstScene_, *s->settings_);
    s->StartRecording();
    s->WatchPlaythrough();
    try {
        s->play_->Start(s->firstScene_);
    } catch (const LoadError& e) {
        // With live reload on, a level that doesn't load waits for its fix.
        if (!s->reload_ || !s->reload_->enabled || !ProjectSettings::IsValidSceneName(s->firstScene_)) throw;
        s->NoLevel(s->firstScene_, e.what());
    }
    s->NoteLevelChange();

    s->maxFrames_ = s->FrameLimit();
    s->pacer_ = std::make_unique<FramePacer>(s->presentation_.Shown() && !s->presentation_.VsyncOn());
    return s;
}

void Session::OpenDataStores() {
    std::string dataDir = cl_.dataDir ? *cl_.dataDir : DefaultDataDir();
    if (dataDir.empty()) {
        Log::Warning("no data folder (HOME is not set): progress and analytics are kept in memory only");
        settings_ = std::make_unique<MemorySettingsStore>();
        analytics_ = std::make_unique<MemoryAnalyticsSink>();
    } else {
        dataFolder_ = std::make_unique<DataFolder>(dataDir);
        settings_ = std::make_unique<FileSettingsStore>(*dataFolder_);
        analytics_ = std::make_unique<JsonlAnalyticsSink>(*dataFolder_);
    }
    analyticsGate_ = std::make_unique<AnalyticsGate>(*analytics_);
}

// The window, unless --headless. A headless run still needs a GL context for --screenshot.
// Without a display a windowed run stops at once with the reason: running headless instead
// would show nothing and look like a hang.
void Session::OpenPresentation() {
    if (!cl_.headless) {
        std::string why;
        if (!Window::DisplayAvailable()) {
            throw SessionError(1, "no display to open a window on (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are "
                                  "unset); run with --headless to play without one");
        }
        if (!presentation_.OpenWindow(screen_, cl_.fullscreen, why)) {
            throw SessionError(1, "cannot open a window (" + why + "); run with --headless to play without one");
        }
        windowed_ = true;
        Log::Info("window: " + presentation_.RendererDescription());
    }
    if (cl_.screenshot && !presentation_.HasRenderer()) {
        std::string why;
        if (!presentation_.OpenOffscreen(screen_, why)) {
            throw SessionError(1, "--screenshot needs an OpenGL context and none could be made (" + why +
                                      "); try SDL_VIDEODRIVER=offscreen on Mesa");
        }
    }
    presentation_.SetDebugDrawing(cl_.debugDraw);
    presentation_.ShowOverlay(cl_.overlay);
}

std::unique_ptr<Playthrough> Session::NewPlaythrough(ProjectSettings project) {
    auto play = std::make_unique<Playthrough>(std::move(project), levelsDir_, LevelsDisplayDirOf(cl_), *settings_,
                                              *analyticsGate_, cl_.until);
    play->GetEngine().SetScreenSize(screen_);
    return play;
}

// The sound device and the window's drawing.
void Session::ConnectWindow() {
    Engine& engine = play_->GetEngine();
    if (windowed_) {
        // Sound with the window; the game plays on silently when no device opens.
        std::string why;
        if (auto device = SdlAudioDevice::Open(why)) {
            engine.SetAudioDevice(std::move(device));
        } else {
            Log::Warning(why + ": playing without sound");
        }
    }
    if (windowed_) engine.onRender = [this](Scene& scene) { presentation_.Render(play_->GetEngine(), scene); };
}

void Session::StartRecording() {
    if (!cl_.record) return;
    RecordingHeader header;
    header.screen = screen_;
    header.scene = firstScene_;
    header.levelNumber = settings_->GetInt(VORLA_COMMON::kLevelNumberKey);
    std::string why;
    if (!recorder_.Open(*cl_.record, header, why)) throw SessionError(1, why);
}

// The frame's input as it reached the engine, for the recording (a replay applies the same
// calls) and a live reload (which replays the level's part of it); and the game's scene loads.
void Session::WatchPlaythrough() {
    if (!cl_.record && !reload_) return;
    play_->onFrameInput = [this](int64_t frame, float dt, const std::vector<ScriptEvent>& applied) {
        if (catchUpTo_ >= 0) return;  // a reload's replay of frames recorded the first time
        if (cl_.record) recorder_.RecordFrame(frame, dt, applied);
        if (reload_) reload_->RecordFrame(frame, dt, applied);
    };
    if (!reload_) return;
    onLevelLoaded_ = Delegate<Scene&>::FromFunction([this](Scene&) { levelChanged_ = true; });
    play_->GetEngine().Scenes().OnSceneLoaded.Subscribe(onLevelLoaded_);
}

// A level the game loaded begins its own input history and is the one a change reloads.
void Session::NoteLevelChange() {
    if (!levelChanged_) return;
    levelChanged_ = false;
    if (Scene* scene = play_->ActiveScene()) {
        reload_->LevelStarted(scene->Name(), play_->GetEngine().Scenes().ActiveSceneFiles(), play_->Frame());
    }
}

// Checks the edited files first, into a scene that never starts, so a broken edit leaves the
// running level as it is. Then the level is rebuilt in a new playthrough (the old one goes
// first: channels and Instances are static) at the frame it began, to replay its input.
void Session::Reload() {
    std::vector<std::string> files;
    try {
        play_->GetEngine().Scenes().CheckScene(reload_->Scene(), files);
    } catch (const LoadError& e) {
        ReloadFailed(e.what(), files);
        return;
    }
    const int64_t frame = play_->Frame();
    const int64_t startFrame = reload_->HasLevel() ? reload_->StartFrame() : frame;
    // The level's input so far, then what a script still has to play.
    std::string input = reload_->History();
    if (script_) {
        for (const ScriptEvent& e : script_->Events()) {
            if (e.frame >= frame) input += InputScript::ToJson(e).dump() + "\n";
        }
    }
    std::optional<InputScript> replay;
    try {
        replay = InputScript::Parse(input, "the input of " + reload_->Scene() + " so far");
    } catch (const ScriptError& e) {
        ReloadFailed(e.what(), files);
        return;
    }
    ProjectSettings project = play_->GetEngine().Project();
    play_.reset();
    reloadInput_ = std::move(replay);
    play_ = NewPlaythrough(std::move(project));
    play_->Play(*reloadInput_);
    WatchPlaythrough();
    analyticsGate_->open = false;
    play_->GetEngine().Time().frameCount = startFrame;
    try {
        play_->Start(reload_->Scene());
    } catch (const LoadError& e) {
        // The files changed again since the check: no level until the next change loads.
        analyticsGate_->open = true;
        NoLevel(reload_->Scene(), e.what());
        return;
    }
    levelChanged_ = false;  // the same level: its input history goes on
    if (!reload_->HasLevel()) reload_->LevelStarted(reload_->Scene(), {}, startFrame);
    reload_->Reloaded(play_->GetEngine().Scenes().ActiveSceneFiles());
    catchUpTo_ = frame;
}

// A level that didn't load (the game's next level, or a reload's): nothing runs, the message
// shows on an empty screen, and a change of the files it read loads it.
void Session::NoLevel(const std::string& scene, const std::string& message) {
    SceneManager& scenes = play_->GetEngine().Scenes();
    scenes.UnloadActive();
    std::vector<std::string> files;
    try {
        scenes.CheckScene(scene, files);
    } catch (const LoadError&) {
        // The same message; the check only names the files the load read.
    }
    reload_->NoLevel(scene, message, files);
    Log::Error("live reload: " + message);
    presentation_.SetBanner("Not loaded: " + message);
}

void Session::ReloadFailed(const std::string& message, const std::vector<std::string>& filesTried) {
    reload_->Failed(message, filesTried);
    Log::Error("live reload: " + message);
    presentation_.SetBanner("Not reloaded: " + message);
}

// Runs the rebuilt level through its recorded frames. In a window a slice at a time, drawn
// after each slice, the window's own input dropped (the replay's input is the recorded one).
bool Session::CatchUp() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kSlice = std::chrono::milliseconds(40);
    const auto sliceEnd = Clock::now() + kSlice;
    while (play_->Frame() < catchUpTo_ && !levelChanged_ && (!windowed_ || Clock::now() < sliceEnd)) {
        play_->RunFrame(play_->RecordedDt().value_or(cl_.dt));
    }
    if (play_->Frame() >= catchUpTo_ || levelChanged_) {
        FinishReload();
    } else {
        presentation_.SetBanner("Reloading " + reload_->Scene() + ": replaying frame " +
                                std::to_string(play_->Frame()) + " of " + std::to_string(catchUpTo_));
    }
    if (windowed_) {
        presentation_.PollInput(frame_);
        if (Scene* scene = play_->ActiveScene()) presentation_.Render(play_->GetEngine(), *scene);
        presentation_.Present();
    }
    return !presentation_.QuitRequested();
}

void Session::FinishReload() {
    // An edit that ended the level early and loaded another stops the replay there; the frame
    // count goes on where the session was, so recordings stay in frame order.
    if (levelChanged_) play_->GetEngine().Time().frameCount = catchUpTo_;
    Log::Info("live reload: " + reload_->Scene() + " rebuilt from its files and replayed to frame " +
              std::to_string(play_->Frame()));
    catchUpTo_ = -1;
    analyticsGate_->open = true;
    presentation_.SetBanner("");
    ConnectWindow();
    NoteLevelChange();
}

// How long to run: --frames; else a recording ends where it was recorded (its last frame has a
// frame time); else a shown window runs until it is closed, anything else (headless, the
// offscreen driver's unseen window) for 36000 frames.
long long Session::FrameLimit() const {
    if (cl_.frames) return *cl_.frames;
    if (script_ && script_->LastFrame() >= 0 && script_->DtAt(script_->LastFrame())) return script_->LastFrame() + 1;
    return presentation_.Shown() ? std::numeric_limits<long long>::max() : kDefaultHeadlessFrames;
}

bool Session::Step() {
    if (frame_ >= maxFrames_) return false;
    if (catchUpTo_ < 0 && reload_ && reload_->Due()) Reload();
    if (catchUpTo_ >= 0) return CatchUp();
    if (hooks_.beforeFrame) hooks_.beforeFrame(frame_);
    frameDt_ = windowed_ ? pacer_->NextFrameTime(1e-4f, std::min(1.0f, play_->GetEngine().Project().maxDeltaTime),
                                                 presentation_.Idle())
                         : cl_.dt;
    if (auto recorded = play_->RecordedDt()) frameDt_ = *recorded;
    try {
        play_->RunFrame(frameDt_, presentation_.PollInput(frame_));
    } catch (const LoadError& e) {
        // The game's next level doesn't load: with live reload on, a fix loads it.
        if (!reload_ || !reload_->enabled) throw;
        NoLevel(play_->GetEngine().Scenes().LastLoadName(), e.what());
    }
    NoteLevelChange();
    if (windowed_ && !play_->ActiveScene()) {
        // No level (live reload waits for a fix): the banner on an empty screen.
        Scene blank(play_->GetEngine(), "", -1);
        presentation_.Render(play_->GetEngine(), blank);
    }
    if (windowed_) presentation_.Present();
    ++frame_;
    return !play_->Outcome().UntilHit() && !presentation_.QuitRequested() && frame_ < maxFrames_;
}

int Session::Finish() {
    if (cl_.record && !recorder_.Good()) throw SessionError(1, "cannot write the recording " + *cl_.record);
    WriteScreenshot();
    WriteDump();
    out_ << play_->Outcome().Line() << std::endl;
    return 0;
}

// The picture of the state the last frame left.
void Session::WriteScreenshot() {
    if (!cl_.screenshot) return;
    std::string why;
    // No level (live reload waits for a fix): the banner on an empty screen.
    Scene blank(play_->GetEngine(), "", -1);
    Scene* scene = play_->ActiveScene();
    const PixelImage image = presentation_.Capture(scene ? *scene : blank, screen_, why);
    if (image.width == 0 || !WritePng(*cl_.screenshot, image, why)) throw SessionError(1, "no screenshot: " + why);
}

void Session::WriteDump() {
    if (!cl_.dump) return;
    if (!WriteFile(*cl_.dump, PrettyJson(play_->Dump()) + "\n"))
        throw SessionError(1, "cannot write the dump " + *cl_.dump);
}
