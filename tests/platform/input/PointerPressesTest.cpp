// Pointer presses on colliders: down, held and up reach the object pressed, through a camera
// ray that skips layer 2; an input script's tapWorld lands on the object at that world point.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ScriptTargets.h"
#include "platform/core/Log.h"
#include "platform/input/PointerPresses.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Json.h"
#include "platform/scene/Scene.h"
#include "tests/platform/physics/PhysicsProbe.h"
#include "tests/support/TestEngine.h"

namespace {
// The camera looks along +z from z = -10; Target is dead ahead, Other to the right, and a
// large layer-2 screen stands between the camera and Target.
const char* kPressScene = R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Shield", "layer": 2, "position": [0, 0, -5], "scale": [4, 4, 0.1], "components": [{"type": "BoxCollider"}]},
    {"name": "Target", "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]},
    {"name": "Other", "position": [3, 0, 0], "components": [{"type": "SphereCollider"}, {"type": "PhysicsProbe"}]}]})";

using Hooks = std::vector<std::string>;

Vec2 ScreenOf(Scene& scene, Vec3 world) { return *WorldToScreenForScript(scene, world); }
}  // namespace

TEST(PointerPresses, PressHoldAndReleaseReachTheObjectPressedEvenWhenThePointerMovesOff) {
    TestEngine t;
    Scene& scene = t.Load(kPressScene);
    Vec2 onTarget = ScreenOf(scene, {0, 0, -0.5f}), onOther = ScreenOf(scene, {3, 0, -0.5f});
    std::vector<std::function<void(InputState&)>> frames = {
        [&](InputState& in) { in.TouchBegan(0, onTarget); },
        [](InputState&) {},
        [&](InputState& in) { in.TouchMoved(0, onOther); },
        [&](InputState& in) { in.TouchEnded(0, onOther); },
        [](InputState&) {},
    };
    size_t frame = 0;
    t.engine().onInput = [&] {
        if (frame < frames.size()) frames[frame](t.engine().Input());
        ++frame;
    };
    t.RunFrames(static_cast<int>(frames.size()));
    EXPECT_EQ(ProbeOn(scene, "Target").log, (Hooks{"down", "held", "held", "up"}));
    EXPECT_TRUE(ProbeOn(scene, "Other").log.empty());
    EXPECT_EQ(scene.System<PointerPresses>().Pressed(), nullptr);
}

TEST(PointerPresses, APressOnNothingOrOnLayerTwoAloneReachesNoOne) {
    struct Case {
        Vec3 aim;
        bool reachesTarget;
    };
    const Case cases[] = {
        {{0, 0, -0.5f}, true},       // through the layer-2 shield
        {{-1.5f, 1.5f, -5}, false},  // the shield alone, nothing behind it
        {{0, 30, 50}, false},        // empty sky
    };
    for (const Case& c : cases) {
        TestEngine t;
        Scene& scene = t.Load(kPressScene);
        Vec2 at = ScreenOf(scene, c.aim);
        int frame = 0;
        t.engine().onInput = [&] {
            if (frame == 0) t.engine().Input().TouchBegan(0, at);
            if (frame == 2) t.engine().Input().TouchEnded(0, at);
            ++frame;
        };
        t.RunFrames(4);
        Hooks expected = c.reachesTarget ? Hooks{"down", "held", "up"} : Hooks{};
        EXPECT_EQ(ProbeOn(scene, "Target").log, expected);
        EXPECT_TRUE(ProbeOn(scene, "Other").log.empty());
    }
}

TEST(PointerPresses, TapWorldInAnInputScriptLandsOnTheObjectAtThatPoint) {
    TempDir dir;
    WriteTextFile(dir.File("project.json"), R"({"startScene": "Tap", "scenes": ["Tap"]})");
    // Seen from above at 50°, as a level is: the tap aims at the top of Other.
    WriteTextFile(dir.File("Tap.json"), R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 30, -25], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 100], "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]},
        {"name": "Other", "position": [6, 1, 8], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "PhysicsProbe"}]}]})");
    WriteTextFile(dir.File("tap.jsonl"),
                  "{\"frame\": 3, \"tapWorld\": [6, 2, 8]}\n{\"frame\": 8, \"tapWorld\": [-10, 0, 20]}\n");
    std::ostringstream out;
    Log::SetQuiet(true);
    int code = RunApplication({"--headless", "--levels", dir.Path(), "--data-dir", dir.Path(), "--input",
                               dir.File("tap.jsonl"), "--frames", "12", "--dump", dir.File("dump.json")},
                              out);
    Log::SetQuiet(false);
    ASSERT_EQ(code, 0) << out.str();
    Json dump = Json::parse(ReadTextFile(dir.File("dump.json")));
    auto probe = [&](const char* name) -> Json {
        for (const Json& o : dump["objects"]) {
            if (o["name"] == name) {
                for (const Json& c : o["components"]) {
                    if (c["type"] == "PhysicsProbe") return c;
                }
            }
        }
        return {};
    };
    EXPECT_EQ(probe("Other")["pointerDowns"], 1);
    EXPECT_EQ(probe("Other")["pointerUps"], 1);
    EXPECT_EQ(probe("Ground")["pointerDowns"], 1);  // the second tap, on open ground
}
