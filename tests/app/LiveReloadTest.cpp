// Live reload in a running session: an edit of the level's file or of a file it imports is
// picked up and the level replayed to the frame it had reached, input included; a broken edit
// keeps the last good level and reports the loader's message; fixing it reloads.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/Application.h"
#include "platform/assets/PngImage.h"
#include "platform/core/Log.h"
#include "platform/scene/Json.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {

// A level value to edit, and what the frames and the input did (the replay must redo both).
class ReloadProbe : public Component {
public:
    static void Reflect(TypeBuilder<ReloadProbe>& type) {
        type.Doc("Test component: a value to edit live, and the updates and keys it saw.");
        type.Field("value", &ReloadProbe::value);
        type.Field("imported", &ReloadProbe::imported);
        type.Field("updates", &ReloadProbe::updates);
        type.Field("keys", &ReloadProbe::keys);
        type.Field("loadAfter", &ReloadProbe::loadAfter, "updates after which the next scene loads (0: never)");
        type.Field("next", &ReloadProbe::next);
    }
    int32_t value = 0, imported = 0, updates = 0, keys = 0, loadAfter = 0;
    std::string next;

protected:
    void OnUpdate() override {
        ++updates;
        if (Input().GetKeyDown("space")) ++keys;
        if (updates == loadAfter) GetEngine().Scenes().LoadScene(next);
    }
};
REGISTER_COMPONENT(ReloadProbe)

std::string Level(const std::string& value) {
    return R"({"imports": ["common/Shared"], "objects": [{"name": "Probe", "parent": "shared",
               "components": [{"type": "ReloadProbe", "value": )" +
           value + "}]}]}";
}

std::string Shared(int imported) {
    return R"({"objects": [{"name": "Shared", "id": "shared",
               "components": [{"type": "ReloadProbe", "imported": )" +
           std::to_string(imported) + "}]}]}";
}

struct Edit {
    long long frame;   // -1: there from the start
    std::string file;  // in the levels folder
    std::string text;
};

struct Played {
    Json probe, shared;  // the two probes' fields at the end
    long long frame = -1;
    std::string log, scene;
    std::array<int, 3> topLeft{};  // the window's last frame (in a window)
};

// Plays Main for 150 frames with --live-reload, a space key at frames 10 and 100, and the edits
// written at their frames; headless, or in a window (SDL's offscreen driver) whose last frame is
// kept. Each edit is followed by two waits longer than the watch's poll interval: one look sees
// the change, the next finds it settled and reloads.
Played Play(const std::vector<Edit>& edits, bool windowed = false) {
    TempDir levels, data;
    fs::create_directories(levels.File("common"));
    WriteTextFile(levels.File("project.json"), R"({"startScene": "Main", "scenes": ["Main", "Next"]})");
    WriteTextFile(levels.File("Main.json"), Level("1"));
    WriteTextFile(levels.File("common/Shared.json"), Shared(10));
    for (const Edit& e : edits) {
        if (e.frame < 0) WriteTextFile(levels.File(e.file), e.text);
    }
    WriteTextFile(levels.File("input.jsonl"),
                  "{\"frame\": 10, \"key\": \"space\"}\n{\"frame\": 100, \"key\": \"space\"}\n");
    ApplicationHooks hooks;
    hooks.beforeFrame = [&](long long frame) {
        for (const Edit& e : edits) {
            if (frame == e.frame) {
                WriteTextFile(levels.File(e.file), e.text);
                // Some file systems keep whole seconds: a later time marks the write for sure.
                fs::last_write_time(levels.File(e.file),
                                    fs::file_time_type::clock::now() + std::chrono::seconds(2 + frame));
            }
            if (frame == e.frame || frame == e.frame + 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    };
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    Log::SetQuiet(false);
    std::vector<std::string> args{"--live-reload",
                                  "--levels",
                                  levels.Path(),
                                  "--data-dir",
                                  data.Path(),
                                  "--input",
                                  levels.File("input.jsonl"),
                                  "--frames",
                                  "150",
                                  "--dump",
                                  levels.File("dump.json")};
    if (windowed) {
        args.insert(args.end(), {"--screenshot", levels.File("last.png")});
    } else {
        args.insert(args.begin(), "--headless");
    }
    const int code = RunApplication(args, out, hooks);
    Played r;
    r.log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << r.log;
    PngImage shot;
    std::string why;
    if (windowed && PngImage::Decode(ReadTextFile(levels.File("last.png")), shot, why)) {
        const unsigned char* px = &shot.rgba[(static_cast<size_t>(shot.height - 1) * shot.width + 4) * 4];
        r.topLeft = {px[0], px[1], px[2]};
    }
    const Json dump = Json::parse(ReadTextFile(levels.File("dump.json")));
    r.frame = dump.value("frame", -1LL);
    r.scene = dump.value("scene", "");
    for (const Json& o : dump["objects"]) {
        if (o["name"] == "Shared") r.shared = o["components"][0];
        for (const Json& c : o.value("children", Json::array())) {
            if (c["name"] == "Probe") r.probe = c["components"][0];
        }
    }
    return r;
}

}  // namespace

TEST(LiveReload, AnEditOfTheLevelOrAnImportIsPlayedUpToTheSameFrameWithItsInput) {
    GlTestContext gl;
    const Played plain = Play({});
    ASSERT_FALSE(plain.probe.is_null()) << plain.log;
    EXPECT_EQ(plain.probe["keys"], 2);
    struct Case {
        const char* what;
        Edit edit;
        int value, imported;
        bool windowed;  // the replay runs in slices between drawn frames
    } cases[] = {
        {"the level file", {40, "Main.json", Level("2")}, 2, 10, false},
        {"an imported file", {40, "common/Shared.json", Shared(20)}, 1, 20, false},
        {"the level file, in a window", {40, "Main.json", Level("2")}, 2, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.windowed && !gl.Ok()) {
            std::cout << "skipped in a window: " << gl.SkipMessage() << "\n";
            continue;
        }
        const Played r = Play({c.edit}, c.windowed);
        EXPECT_NE(r.log.find("live reload: Main rebuilt from its files and replayed to frame 42"), std::string::npos)
            << r.log;
        EXPECT_EQ(r.probe["value"], c.value);
        EXPECT_EQ(r.shared["imported"], c.imported);
        // The key before the reload came back with the replay, the one after it from the script.
        EXPECT_EQ(r.probe["keys"], 2);
        EXPECT_EQ(r.probe["updates"], plain.probe["updates"]);
        EXPECT_EQ(r.frame, plain.frame);
    }
}

TEST(LiveReload, ABrokenEditKeepsTheLastGoodLevelAndReportsWhyUntilItIsFixed) {
    const Edit broken{40, "common/Shared.json", R"({"objects": [{"name": "Shared", "id": "shared", "components":
                                                   [{"type": "ReloadProbe", "imported": "many"}]}]})"};
    GlTestContext gl;
    const Played kept = Play({broken}, gl.Ok());
    EXPECT_NE(kept.log.find("common/Shared.json: /objects/0/components/0/imported: expected"), std::string::npos)
        << kept.log;
    EXPECT_EQ(kept.log.find("rebuilt"), std::string::npos) << kept.log;
    EXPECT_EQ(kept.shared["imported"], 10);
    EXPECT_EQ(kept.probe["keys"], 2);
    // In a window the message is on a red band across the top.
    if (gl.Ok()) {
        EXPECT_GT(kept.topLeft[0], 100);
        EXPECT_LT(kept.topLeft[1], 40);
    }

    const Played fixed = Play({broken, {80, "common/Shared.json", Shared(30)}});
    EXPECT_NE(fixed.log.find("replayed to frame 82"), std::string::npos) << fixed.log;
    EXPECT_EQ(fixed.shared["imported"], 30);
    EXPECT_EQ(fixed.probe["keys"], 2);
}

TEST(LiveReload, ALevelThatDoesNotLoadWaitsForItsFixAndStartsAfresh) {
    // A probe whose value is set by the edit: `true` doesn't load, 5 does.
    auto probe = [](const std::string& value, const std::string& more = "") {
        return R"({"objects": [{"name": "Shared", "components": [{"type": "ReloadProbe", "value": )" + value + more +
               "}]}]}";
    };
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::string scene, file;
    } cases[] = {
        {"the first level", {{-1, "Main.json", probe("true")}, {60, "Main.json", probe("5")}}, "Main", "Main.json"},
        {"the level the game loads next",
         {{-1, "Main.json", probe("0", R"(, "loadAfter": 20, "next": "Next")")},
          {-1, "Next.json", probe("true")},
          {60, "Next.json", probe("5")}},
         "Next",
         "Next.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played r = Play(c.edits);
        EXPECT_NE(r.log.find(c.file + ": /objects/0/components/0/value: expected"), std::string::npos) << r.log;
        EXPECT_NE(r.log.find("live reload: " + c.scene + " rebuilt from its files and replayed to frame 62"),
                  std::string::npos)
            << r.log;
        EXPECT_EQ(r.scene, c.scene);
        EXPECT_EQ(r.shared["value"], 5);
        // Only the key pressed after it loaded: no input from before is replayed into it.
        EXPECT_EQ(r.shared["keys"], 1);
    }
}
