// A session played in a window (SDL's offscreen driver, events pushed into SDL's queue as a
// player's mouse, fingers, keys would arrive), recorded with --record, then replayed headless
// with --input: same outcome at the same frame, byte-identical dump.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <sstream>

#include "app/Application.h"
#include "app/ScriptTargets.h"
#include "common/EventManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestEngine.h"

namespace {

// Folds everything the frame's input says, and the frame times, into reflected fields (so the
// dump shows any difference) and clears the level once enough has happened.
class InputTally : public Component {
public:
    static void Reflect(TypeBuilder<InputTally>& type) {
        type.Doc("Test component: tallies input and frame times.");
        type.Field("began", &InputTally::began);
        type.Field("ended", &InputTally::ended);
        type.Field("maxTouches", &InputTally::maxTouches);
        type.Field("keys", &InputTally::keys);
        type.Field("travel", &InputTally::travel);
        type.Field("lastEnd", &InputTally::lastEnd);
        type.Field("pointer", &InputTally::pointer);
        type.Field("axisIntegral", &InputTally::axisIntegral);
        type.Field("elapsed", &InputTally::elapsed);
        type.Field("cleared", &InputTally::cleared);
    }
    int32_t began = 0, ended = 0, maxTouches = 0, keys = 0;
    float travel = 0, elapsed = 0;
    Vec2 lastEnd, pointer, axisIntegral;
    bool cleared = false;

protected:
    void OnUpdate() override {
        const InputState& in = Input();
        for (const Touch& t : in.Touches()) {
            if (t.phase == TouchPhase::Began) ++began;
            if (t.phase == TouchPhase::Ended) {
                ++ended;
                lastEnd = t.position;
            }
            travel += t.deltaPosition.Length();
        }
        maxTouches = std::max<int32_t>(maxTouches, static_cast<int32_t>(in.Touches().size()));
        for (const char* k : {"q", "space", "right"}) keys += in.GetKeyDown(k) ? 1 : 0;
        pointer = in.PointerPosition();
        axisIntegral += in.Axis() * Time().deltaTime;
        elapsed += Time().deltaTime;
        if (!cleared && ended >= 3 && keys >= 2) {
            cleared = true;
            VORLA_COMMON::EventManager::TriggerEvent(LEVEL_CLEAR);
        }
    }
};
REGISTER_COMPONENT(InputTally)

std::string RunQuiet(const std::vector<std::string>& args, int& code, const ApplicationHooks& hooks = {}) {
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    code = RunApplication(args, out, hooks);
    std::string err = ::testing::internal::GetCapturedStderr();
    return out.str() + err;
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 window) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = 0;
    } else {
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 window) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = window;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

}  // namespace

TEST(RecordReplay, AWindowSessionReplaysHeadlessToTheSameOutcomeAndDump) {
    {
        GlTestContext gl;
        if (!gl.Ok()) GTEST_SKIP() << gl.SkipMessage();
    }
    TempDir dir;
    WriteTextFile(dir.File("project.json"), R"({"startScene": "Tally", "scenes": ["Tally"]})");
    WriteTextFile(dir.File("Tally.json"), R"({"objects": [{"name": "Managers", "components": [
        {"type": "EventManager"}, {"type": "InputTally"}]}]})");

    // A player's session, in window coordinates (720x1280, origin top-left).
    ApplicationHooks hooks;
    hooks.beforeFrame = [](long long frame) {
        Uint32 w = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        switch (frame) {
            case 3: Push(Mouse(SDL_MOUSEMOTION, 50, 60, w)); break;  // hover: pointer only
            case 5: Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, w)); break;
            case 6:
                Push(Mouse(SDL_MOUSEMOTION, 130, 230, w));
                Push(Mouse(SDL_MOUSEMOTION, 160, 260, w));  // two moves in one frame
                break;
            case 8: Push(Mouse(SDL_MOUSEBUTTONUP, 170, 270, w)); break;
            case 10: Push(Key(SDL_KEYDOWN, SDLK_q)); break;
            case 11: Push(Key(SDL_KEYUP, SDLK_q)); break;
            case 12:  // two fingers at once
                Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f, w));
                Push(Finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f, w));
                break;
            case 13: Push(Finger(SDL_FINGERMOTION, 78, 0.7f, 0.4f, w)); break;
            case 14:
                Push(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f, w));
                Push(Finger(SDL_FINGERUP, 78, 0.7f, 0.4f, w));
                break;
            case 16: Push(Key(SDL_KEYDOWN, SDLK_RIGHT)); break;  // fallback direction device
            case 18:  // a quick click: down and up before the frame reads them
                Push(Mouse(SDL_MOUSEBUTTONDOWN, 600, 1200, w));
                Push(Mouse(SDL_MOUSEBUTTONUP, 600, 1200, w));
                break;
            case 24: Push(Key(SDL_KEYUP, SDLK_RIGHT)); break;
            default: break;
        }
    };
    int windowCode = -1, replayCode = -1;
    std::string windowOut = RunQuiet({"--levels", dir.Path(), "--frames", "30", "--record", dir.File("session.jsonl"),
                                      "--dump", dir.File("window.json"), "--data-dir", dir.File("d1")},
                                     windowCode, hooks);
    ASSERT_EQ(windowCode, 0) << windowOut;
    ASSERT_NE(windowOut.find("[info] window: "), std::string::npos) << windowOut;
    std::string replayOut = RunQuiet({"--headless", "--levels", dir.Path(), "--input", dir.File("session.jsonl"),
                                      "--dump", dir.File("replay.json"), "--data-dir", dir.File("d2")},
                                     replayCode);
    ASSERT_EQ(replayCode, 0) << replayOut;

    // The session did what the player did: four touches, two of them at once, one a click so
    // quick that its end waits a frame so its beginning is seen, keys, the pointer, the
    // direction — and cleared the level on the frame the last condition held.
    std::string dump = ReadTextFile(dir.File("window.json"));
    EXPECT_NE(dump.find("\"began\": 4"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"ended\": 4"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"lastEnd\": [600.0, 80.0]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"maxTouches\": 2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"keys\": 2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"frame\": 29"), std::string::npos) << dump;
    EXPECT_NE(windowOut.find("outcome: LEVEL_CLEAR at frame 16"), std::string::npos) << windowOut;

    EXPECT_NE(replayOut.find("outcome: LEVEL_CLEAR at frame 16"), std::string::npos) << replayOut;
    EXPECT_EQ(ReadTextFile(dir.File("replay.json")), dump);
}

// A level played in the window as a player would — click the start button, tap the ground
// at two points to place two pullers — recorded, then replayed headless: the level is cleared
// at the same frame in both, with the same final state. Real frame times, real physics and
// ropes. (_Level2: its crate comes down and clears in about three seconds of play.)
TEST(RecordReplay, APlayedLevelReplaysHeadlessToTheSameClearAndDump) {
    {
        GlTestContext gl;
        if (!gl.Ok()) GTEST_SKIP() << gl.SkipMessage();
    }
    // Where the start button and the two ground points are on the 720x1280 screen, found the
    // way input scripts find them.
    struct Tap {
        long long frame;
        Vec2 at;
    };
    std::vector<Tap> taps;
    {
        MemorySettingsStore settings;
        MemoryAnalyticsSink analytics;
        const std::string levels = BundledLevelsDir();
        Engine engine(ProjectSettings::Load(levels + "/project.json", "project.json"), levels, settings, analytics);
        engine.Scenes().LoadNow("_Level2");
        engine.RunFrame(1.0f / 60.0f);
        Scene& scene = *engine.ActiveScene();
        auto start = UiElementCenterForScript(scene, "StartButton");
        auto left = WorldToScreenForScript(scene, {-4, 0, 0});
        auto right = WorldToScreenForScript(scene, {4, 0, 0});
        ASSERT_TRUE(start && left && right);
        taps = {{10, *start}, {40, *left}, {46, *right}};
    }
    ApplicationHooks hooks;
    hooks.beforeFrame = [&](long long frame) {
        Uint32 w = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        for (const Tap& t : taps) {
            // Window points: the offscreen window is the screen's size, y down.
            int x = static_cast<int>(t.at.x), y = static_cast<int>(1280 - t.at.y);
            if (frame == t.frame) Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y, w));
            if (frame == t.frame + 1) Push(Mouse(SDL_MOUSEBUTTONUP, x, y, w));
        }
    };
    TempDir dir;
    int windowCode = -1, replayCode = -1;
    std::string windowOut = RunQuiet({"--scene", "_Level2", "--frames", "200000", "--until", "end", "--record",
                                      dir.File("session.jsonl"), "--dump", dir.File("window.json"), "--data-dir",
                                      dir.File("d1")},
                                     windowCode, hooks);
    ASSERT_EQ(windowCode, 0) << windowOut;
    ASSERT_NE(windowOut.find("[info] window: "), std::string::npos) << windowOut;
    std::string replayOut = RunQuiet({"--headless", "--scene", "_Level2", "--input", dir.File("session.jsonl"),
                                      "--dump", dir.File("replay.json"), "--data-dir", dir.File("d2")},
                                     replayCode);
    ASSERT_EQ(replayCode, 0) << replayOut;

    auto outcome = [](const std::string& out) {
        size_t at = out.rfind("outcome: ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_NE(outcome(windowOut).find("outcome: LEVEL_CLEAR at frame "), std::string::npos) << windowOut;
    EXPECT_EQ(outcome(replayOut), outcome(windowOut));
    EXPECT_EQ(ReadTextFile(dir.File("replay.json")), ReadTextFile(dir.File("window.json")));
}

// Pausing never disturbs the game: the winning taps around a pause of 30 frames (with a tap on
// the sky, and a step of 5 frames inside it) clear the level exactly
// 25 frames later, in the same state. The recording of that run starts with a header; its
// replay adopts the recorded screen and ends the same, and differences are warned about.
TEST(RecordReplay, PausesAndStepsReplayExactlyAndTheHeaderIsAdopted) {
    TempDir dir;
    WriteTextFile(dir.File("plain.jsonl"), R"({"frame": 10, "click": "StartButton"}
{"frame": 40, "tapWorld": [0, 0, -18]}
)");
    WriteTextFile(dir.File("paused.jsonl"), R"(# the same taps, 25 frames later, around a pause
{"frame": 10, "click": "StartButton"}
{"frame": 20, "pause": true}
{"frame": 25, "tap": [10, 990]}
{"frame": 30, "step": 5}
{"frame": 50, "pause": false}
{"frame": 50, "timeScale": 1}
{"frame": 65, "tapWorld": [0, 0, -18]}
)");
    auto run = [&](std::vector<std::string> args, int& code) {
        args.insert(args.end(), {"--headless", "--scene", "_Level0", "--until", "end"});
        return RunQuiet(args, code);
    };
    auto outcomeFrame = [](const std::string& out) {
        size_t at = out.rfind("outcome: LEVEL_CLEAR at frame ");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 30));
    };
    auto withoutFrame = [](const std::string& text) {
        Json dump = Json::parse(text);
        dump.erase("frame");
        dump["ending"].erase("frame");
        return dump;
    };
    int code = -1;
    std::string plain = run({"--input", dir.File("plain.jsonl"), "--screen", "600x1000", "--dump",
                             dir.File("plain.json"), "--data-dir", dir.File("d0")},
                            code);
    ASSERT_EQ(code, 0) << plain;
    std::string paused = run({"--input", dir.File("paused.jsonl"), "--screen", "600x1000", "--record",
                              dir.File("rec.jsonl"), "--dump", dir.File("paused.json"), "--data-dir", dir.File("d1")},
                             code);
    ASSERT_EQ(code, 0) << paused;
    ASSERT_GT(outcomeFrame(plain), 0) << plain;
    EXPECT_EQ(outcomeFrame(paused), outcomeFrame(plain) + 25) << paused;
    EXPECT_EQ(withoutFrame(ReadTextFile(dir.File("paused.json"))), withoutFrame(ReadTextFile(dir.File("plain.json"))));

    std::string recording = ReadTextFile(dir.File("rec.jsonl"));
    EXPECT_EQ(recording.substr(0, recording.find('\n')),
              R"({"header":{"version":1,"screen":[600.0,1000.0],"scene":"_Level0","levelNumber":0}})");
    std::string replay =
        run({"--input", dir.File("rec.jsonl"), "--dump", dir.File("replay.json"), "--data-dir", dir.File("d2")}, code);
    ASSERT_EQ(code, 0) << replay;
    EXPECT_NE(replay.find("replaying at its recorded screen 600x1000"), std::string::npos) << replay;
    EXPECT_EQ(outcomeFrame(replay), outcomeFrame(paused));
    EXPECT_EQ(ReadTextFile(dir.File("replay.json")), ReadTextFile(dir.File("paused.json")));

    // Another screen, first scene and stored level: each is named.
    std::filesystem::create_directories(dir.File("d3"));
    WriteTextFile(dir.File("d3/settings.json"), R"({"levelNumber": 2})");
    std::string other = RunQuiet({"--headless", "--scene", "_Level1", "--input", dir.File("rec.jsonl"), "--screen",
                                  "720x1280", "--frames", "5", "--data-dir", dir.File("d3")},
                                 code);
    EXPECT_NE(other.find("was recorded at 600x1000, replayed at 720x1280 (--screen)"), std::string::npos) << other;
    EXPECT_NE(other.find("was recorded from scene _Level0, replayed from _Level1"), std::string::npos) << other;
    EXPECT_NE(other.find("was recorded with stored level 0, replayed with stored level 2"), std::string::npos) << other;
}
