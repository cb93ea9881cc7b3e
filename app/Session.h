#pragma once
// Session: one run of the program, from the command line to the outcome line, as one object
// that owns everything the run needs (data stores, the window or offscreen context, the engine,
// the input script and recorder, the outcome). Open sets it up and loads the first scene; each
// Step runs one frame; Finish writes the recording's end, the screenshot, the dump and the
// outcome line. A caller whose frame loop belongs to someone else (a browser's animation frames)
// keeps the session on the heap and calls Step from its callback.
//
// Live reload (LiveReload): when the running level's files change, Step rebuilds the level from
// them in a new playthrough and replays the level's input so far up to the frame it had reached,
// headless-fast (in a window a slice per displayed frame, so it keeps answering); a file that
// doesn't load leaves the level playing and shows the loader's message in a banner instead.
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AnalyticsGate.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/LiveReload.h"
#include "app/Playthrough.h"
#include "app/Presentation.h"
#include "platform/core/Delegate.h"
#include "platform/input/InputScript.h"
#include "platform/runtime/FramePacer.h"
#include "platform/runtime/InputRecorder.h"

class IAnalyticsSink;
class ISettingsStore;
class DataFolder;

// A failure that ends the run with this exit code and one line on standard error.
struct SessionError : std::runtime_error {
    SessionError(int code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
    int exitCode;
};

class Session {
public:
    // Throws SessionError, LoadError (a bad project or scene) or ScriptError (a bad input script).
    static std::unique_ptr<Session> Open(const CommandLine& cl, std::ostream& out, const ApplicationHooks& hooks);
    // Takes --data-root; throws SessionError when the game's data can't be found.
    static void UseDataRoot(const CommandLine& cl);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the next frame; false once the run is over (frame count, --until, window closed).
    bool Step();
    // Writes what the run was asked to leave behind; the program's exit code.
    int Finish();
#ifdef __EMSCRIPTEN__
    // A canvas someone looks at, paced by the browser's animation frames.
    bool Shown() const { return presentation_.Shown(); }
#endif

private:
    explicit Session(const CommandLine& cl, std::ostream& out, const ApplicationHooks& hooks);
    void OpenDataStores();
    void OpenPresentation();
    std::unique_ptr<Playthrough> NewPlaythrough(ProjectSettings project);
    void ConnectWindow();
    void StartRecording();
    void WatchPlaythrough();
    void NoteLevelChange();
    void Reload();
    void ReloadFailed(const std::string& message, const std::vector<std::string>& filesTried);
    void NoLevel(const std::string& scene, const std::string& message);
    bool CatchUp();
    void FinishReload();
    long long FrameLimit() const;
    void WriteScreenshot();
    void WriteDump();

    const CommandLine& cl_;
    std::ostream& out_;
    ApplicationHooks hooks_;
    std::string levelsDir_;
    std::string firstScene_;
    Vec2 screen_;
    std::optional<InputScript> script_;
    std::unique_ptr<DataFolder> dataFolder_;  // the stores below write through it
    std::unique_ptr<ISettingsStore> settings_;
    std::unique_ptr<IAnalyticsSink> analytics_;
    std::unique_ptr<AnalyticsGate> analyticsGate_;  // shut while a reload replays
    Presentation presentation_;
    bool windowed_ = false;
    std::unique_ptr<LiveReload> reload_;      // a window's sessions, and any with --live-reload
    std::optional<InputScript> reloadInput_;  // the reloaded level's input so far (play_ plays it)
    std::unique_ptr<Playthrough> play_;
    Delegate<Scene&> onLevelLoaded_;
    bool levelChanged_ = false;
    int64_t catchUpTo_ = -1;  // a reload replays up to this frame
    InputRecorder recorder_;
    std::unique_ptr<FramePacer> pacer_;
    float frameDt_ = 0;
    long long frame_ = 0;
    long long maxFrames_ = 0;
};
