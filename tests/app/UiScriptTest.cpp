#include <gtest/gtest.h>

#include <sstream>

#include "app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Json.h"
#include "tests/support/TestEngine.h"

// The shipped level scenes driven like a player would: input scripts click the screens' buttons
// by name, and the dump shows what the screens did.
namespace {
const std::string kInputs = std::string(ROPEHAUL_TESTS_DIR) + "/inputs/";

Json RunLevel(const std::vector<std::string>& extra, const TempDir& data, std::string* out = nullptr) {
    std::vector<std::string> args = {"--headless", "--data-dir", data.Path(), "--dump", data.File("dump.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream o;
    Log::SetQuiet(true);
    int code = RunApplication(args, o);
    Log::SetQuiet(false);
    EXPECT_EQ(code, 0) << o.str();
    if (out) *out = o.str();
    return Json::parse(ReadTextFile(data.File("dump.json")));
}

// The object at a path of names in the dump.
const Json* Find(const Json& dump, const std::string& path) {
    const Json* list = &dump["objects"];
    const Json* found = nullptr;
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        found = nullptr;
        for (const Json& o : *list) {
            if (o["name"] == name) found = &o;
        }
        if (!found) return nullptr;
        list = &(*found)["children"];
    }
    return found;
}

const Json& ComponentOf(const Json& object, const std::string& type) {
    for (const Json& c : object["components"]) {
        if (c["type"] == type) return c;
    }
    static const Json none;
    return none;
}

bool Active(const Json& dump, const std::string& path) {
    const Json* o = Find(dump, path);
    return o && (*o)["active"].get<bool>();
}
}  // namespace

// A click on the start button starts the level and swaps the panels; the prompt pulses for 5 s
// back to its starting scale, then fades out over 5 s. The click lands at frame 6 (the release).
TEST(UiScript, ClickingStartRunsTheScreensAndThePrompt) {
    struct Probe {
        int frames;
        bool startShown;
        float scale, alpha;
    } probes[] = {
        {5, true, 1.0f, 1.0f},      // before the click
        {36, false, 0.85f, 1.0f},   // end of the first pulse leg
        {66, false, 1.0f, 1.0f},    // back
        {306, false, 1.0f, 1.0f},   // ten legs later: at its starting scale
        {456, false, 1.0f, 0.25f},  // halfway through the fade (OutQuad)
        {606, false, 1.0f, 0.0f},   // faded out, still shown
    };
    for (const Probe& p : probes) {
        TempDir data;
        Json dump = RunLevel({"--scene", "_Level0", "--frames", std::to_string(p.frames), "--input",
                              kInputs + "ui_start.jsonl"},
                             data);
        EXPECT_EQ(Active(dump, "Canvas/PanelStart"), p.startShown) << p.frames;
        EXPECT_EQ(Active(dump, "Canvas/PanelMain"), !p.startShown) << p.frames;
        EXPECT_EQ(ComponentOf(*Find(dump, "Managers"), "GameStateManager")["gameState"],
                  p.startShown ? "TITLE" : "GAME_ACTIVE");
        const Json* prompt = Find(dump, "Canvas/PanelMain/TutorialText");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ((*prompt)["active"].get<bool>(), !p.startShown) << p.frames;
        EXPECT_NEAR((*prompt)["scale"][0].get<float>(), p.scale, 1e-4f) << p.frames;
        const Json& label = ComponentOf(*prompt, "TextLabel");
        EXPECT_NEAR(label["color"][3].get<float>(), p.alpha, 2e-3f) << p.frames;
        if (!p.startShown) {
            EXPECT_EQ(label["text"], "TAP TO ADD A ROPE PULLER");
        }
    }
}

// The end panels' buttons: next loads the stored (next) level, replay reloads this one; each new
// scene opens on its start panel.
TEST(UiScript, NextAndReplayButtons) {
    struct Case {
        const char* script;
        const char* scene;
    } cases[] = {{"ui_clear_next.jsonl", "_Level1"}, {"ui_lost_replay.jsonl", "_Level0"}};
    for (const Case& c : cases) {
        TempDir data, data2;
        Json before = RunLevel({"--scene", "_Level0", "--frames", "30", "--input", kInputs + c.script}, data);
        EXPECT_FALSE(Active(before, "Canvas/PanelMain")) << c.script;
        EXPECT_TRUE(Active(before, "Canvas/PanelClear") || Active(before, "Canvas/PanelGameOver")) << c.script;
        Json after = RunLevel({"--scene", "_Level0", "--frames", "40", "--input", kInputs + c.script}, data2);
        EXPECT_EQ(after["scene"], c.scene) << c.script;
        EXPECT_TRUE(Active(after, "Canvas/PanelStart")) << c.script;
        EXPECT_FALSE(Active(after, "Canvas/PanelClear")) << c.script;
    }
}

// Naming a UI element that is not in the scene stops the run with the script's line.
TEST(UiScript, UnknownElementIsAScriptError) {
    TempDir data;
    WriteTextFile(data.File("bad.jsonl"), "{\"frame\": 2, \"click\": \"NoSuchButton\"}\n");
    std::ostringstream o;
    ::testing::internal::CaptureStderr();
    int code = RunApplication({"--headless", "--scene", "_Level0", "--frames", "5", "--data-dir", data.Path(),
                               "--input", data.File("bad.jsonl")},
                              o);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("bad.jsonl:1: no UI element \"NoSuchButton\""), std::string::npos) << err;
}

// `press` holds the button (its pressed look shows) and `release` lets go: the click comes then.
TEST(UiScript, PressHoldsReleaseClicks) {
    struct Probe {
        int frames;
        bool pressed, started;
    } probes[] = {{10, true, false}, {20, true, false}, {21, false, true}};
    for (const Probe& p : probes) {
        TempDir data;
        Json dump = RunLevel({"--scene", "_Level0", "--frames", std::to_string(p.frames), "--input",
                              kInputs + "ui_hold_start.jsonl"},
                             data);
        const Json* button = Find(dump, "Canvas/PanelStart/StartButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ComponentOf(*button, "Button")["pressed"], p.pressed) << p.frames;
        EXPECT_EQ(Active(dump, "Canvas/PanelMain"), p.started) << p.frames;
    }
}
