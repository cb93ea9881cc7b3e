/*
 * Plays the shipped levels through RunApplication without a window and judges them from what comes
 * out. The pattern test turns table rows into input scripts, watches the picture through a hook
 * before each frame, and reads the outcome from the printed text. The tap test writes its own
 * scripts from world points and reads the placed pullers and refusals from the JSON dump of the
 * final state. Runs get their own temporary directory, which also serves as the data directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/Application.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopePullerMain.h"
#include "platform/scene/Camera.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/Json.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "tests/support/TestEngine.h"

// Every shipped level keeps a table of plausible tap patterns in levels/patterns/<scene>.jsonl
// (the ways a new player taps, not only the solution). Played headless, each must end — cleared
// or lost — within 60 s of the start tap: no way of playing leaves the player waiting for
// nothing. And the action stays in the picture: the crate and every puller still on the ground
// project inside the screen on at least 95 % of the frames of play.
namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kPlaySeconds = 60;
constexpr double kInViewShare = 0.95;

// One row of a level's table, ready to be written out as an input file. startFrame is where the
// play clock begins, and stays 0 if no event clicks StartButton.
struct Pattern {
    std::string name;
    std::string script;  // the events as an input script
    long long startFrame = 0;
};

std::vector<Pattern> LoadPatterns(const std::string& scene) {
    std::ifstream in(std::string(ROPEHAUL_SOURCE_DIR) + "/levels/patterns/" + scene + ".jsonl");
    std::vector<Pattern> out;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines are skipped, as they aren't JSON documents. The \r in the set covers files
        // with Windows line ends, where an empty line still holds one character.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json j = Json::parse(line);
        Pattern p;
        p.name = j.at("name").get<std::string>();
        for (const Json& e : j.at("events")) {
            // Input scripts hold one event per line, so the nested array is flattened here into
            // one JSON line per event.
            p.script += e.dump() + "\n";
            // The contains check comes first because tap events have no click key. If StartButton
            // is clicked more than once, the last click sets the start.
            if (e.contains("click") && e["click"] == "StartButton") p.startFrame = e.at("frame").get<long long>();
        }
        out.push_back(std::move(p));
    }
    return out;
}

// What one run leaves behind: the text the application printed and the tally kept by the frame
// hook. firstOutOfView keeps the first miss, for the failure message.
struct Played {
    std::string outcome;
    long long framesSeen = 0;
    long long framesInView = 0;
    std::string firstOutOfView;
};

// A point exactly on the screen's edge counts as inside. A point the camera can't project gives no
// value and counts as out of view.
bool InView(const Camera& camera, Vec3 world, Vec2 screen) {
    auto p = camera.WorldToScreenPoint(world);
    return p && p->x >= 0 && p->y >= 0 && p->x <= screen.x && p->y <= screen.y;
}

// What of the action is out of the picture now ("" when all of it is in view).
std::string OutOfView(Scene& scene, Vec2 screen) {
    // Without a main camera the frame counts as out of view, so a level that loses its camera
    // fails the share check instead of passing unseen.
    Camera* camera = Camera::Main(scene);
    if (!camera) return "no camera";
    // No manager or no current crate is not a miss: there is then nothing to look for, and the
    // check goes on to the pullers.
    if (ObjectToPullManager* m = ObjectToPullManager::Instance.Get()) {
        if (ObjectToPull* crate = m->currentObjectToPull.Get();
            crate && !InView(*camera, crate->GetTransform().Position(), screen))
            return "the crate";
    }
    for (RopePullerMain* puller : scene.FindComponents<RopePullerMain>()) {
        if (puller->pullerState == NOGROUND) continue;  // dropping off an edge is its own show
        Vec3 feet = puller->GetTransform().Position();
        Vec3 head = feet + Vec3{0, 2.5f, 0};
        // Feet and head are tested apart, so a puller standing in the picture with its head cut
        // off by the upper edge counts as out. The first such puller ends the search.
        if (!InView(*camera, feet, screen) || !InView(*camera, head, screen)) {
            std::ostringstream where;
            where << puller->Object().Path() << " (" << feet.x << ", " << feet.y << ", " << feet.z << ")";
            return where.str();
        }
    }
    return "";
}

// Runs one pattern from start to end or to the time limit. The counts in the result are filled by
// the hook while RunApplication runs, the outcome text after it returns.
Played Play(const std::string& scene, const Pattern& pattern) {
    TempDir dir;
    WriteTextFile(dir.File("pattern.jsonl"), pattern.script);
    // The limit runs from the start tap, not from frame 0: a tap at frame 10 gives 10 + 60 * 60 =
    // 3610, and the run is allowed 3611 frames.
    const long long lastFrame = pattern.startFrame + kPlaySeconds * kFramesPerSecond;
    Played played;
    ApplicationHooks hooks;
    hooks.beforeFrame = [&](long long frame) {
        // The state the previous frame left, from the start tap on.
        EngineServices* engine = EngineServices::Current();
        Scene* scene = engine ? engine->Scenes().ActiveScene() : nullptr;
        // With the start tap at frame 10, the calls for frames up to 11 are passed over. The call
        // for frame 12 is the first to count, and it sees what frame 11 left. Frames without an
        // active scene count neither as seen nor as missed.
        if (!scene || frame <= pattern.startFrame + 1) return;
        ++played.framesSeen;
        std::string out = OutOfView(*scene, engine->ScreenSize());
        if (out.empty()) ++played.framesInView;
        else if (played.firstOutOfView.empty()) played.firstOutOfView = out + " at frame " + std::to_string(frame);
    };
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     scene,
                                     "--input",
                                     dir.File("pattern.jsonl"),
                                     "--until",
                                     "end",
                                     "--frames",
                                     std::to_string(lastFrame + 1),
                                     "--data-dir",
                                     dir.Path()};
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    // Stderr is captured around the run so that the application's own messages can be shown if it
    // fails.
    int code = RunApplication(args, out, hooks);
    std::string err = ::testing::internal::GetCapturedStderr();
    // EXPECT and not ASSERT: gtest's fatal checks return without a value, which a function
    // returning Played doesn't allow.
    EXPECT_EQ(code, 0) << err;
    played.outcome = out.str();
    return played;
}

class LevelPatterns : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(LevelPatterns, EveryPlausiblePatternEndsWithTheActionInView) {
    const std::string scene = GetParam();
    std::vector<Pattern> patterns = LoadPatterns(scene);
    // A missing or empty table would leave the loop below with nothing to check and the test would
    // pass, so it has to fail here.
    ASSERT_FALSE(patterns.empty()) << "levels/patterns/" << scene << ".jsonl has no patterns";
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(scene + " / " + pattern.name);
        Played played = Play(scene, pattern);
        // Prints from the last "outcome:" on, which leaves out whatever the application wrote
        // before it.
        std::cout << "  " << scene << " / " << pattern.name << ": "
                  << played.outcome.substr(played.outcome.rfind("outcome:"));
        EXPECT_EQ(played.outcome.find("outcome: none"), std::string::npos) << "didn't end within 60 s";
        // Guards the division below. As a fatal check it also ends the test for this scene, so the
        // patterns after it aren't played.
        ASSERT_GT(played.framesSeen, 0);
        // Of 3600 frames seen, 3420 in view give exactly 0.95 and pass; one frame fewer fails.
        double share = static_cast<double>(played.framesInView) / static_cast<double>(played.framesSeen);
        EXPECT_GE(share, kInViewShare) << "in view on " << played.framesInView << " of " << played.framesSeen
                                       << " frames; first out: " << played.firstOutOfView;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPatterns, ::testing::ValuesIn(ShippedLevelScenes()));

// What reads as ground places a puller — the goal zone, a spot where a puller already stands —
// and every other tap is refused out loud (a rock, no pullers left).
TEST(LevelTaps, EveryTapGetsTheAnswerItsSpotPromises) {
    // One row is one run of the application. The taps of a row share that run, so a second tap
    // meets the state the first one left, such as a spent budget or a puller on the spot.
    struct Case {
        const char* scene;
        const char* what;
        std::vector<Vec3> taps;  // six frames apart
        int pullers;             // tapped pullers placed
        int refusals;
    } cases[] = {
        {"_Level0", "behind the goal", {{0, 0, -18}}, 1, 0},
        {"_Level0", "the goal zone", {{0, 0, 0}}, 1, 0},
        {"_Level0", "the rock", {{12, 3, 16}}, 0, 1},
        {"_Level0", "a second tap with the one puller placed", {{0, 0, -18}, {4, 0, -18}}, 1, 1},
        {"_Level1", "the goal zone", {{0, 0, 2}}, 1, 0},
        {"_Level1", "on a puller just placed", {{0, 0, -12}, {0, 0, -12}}, 2, 0},
        {"_Level1", "a rock", {{11, 3, 18}}, 0, 1},
        {"_Level2", "twice on one spot", {{0, 0, 0}, {0, 0, 0}}, 2, 0},
        {"_Level3", "the ground, with no pullers to place", {{-6, 0, -4}}, 0, 1},
        {"_Level3", "the rope end, taken hold of", {{3, 0.3f, -9}}, 0, 0},
        {"_Level4", "the goal zone", {{0, 0, -3}}, 1, 0},
        {"_Level4", "a second tap on the same spot", {{0, 0, -20}, {0, 0, -20}}, 2, 0},
        {"_Level5", "the goal zone", {{0, 0, 0}}, 1, 0},
        {"_Level5", "a spinner", {{-13, 1.5f, 6}}, 0, 1},
        {"_Level7", "the ground, with no pullers to place", {{0, 0, 10}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.what);
        TempDir dir;
        std::string script = "{\"frame\": 10, \"click\": \"StartButton\"}\n";
        // Taps start 30 frames after the start click. Two taps fall on frames 40 and 46 and leave
        // frame at 52, so the run lasts 54 frames and the last tap still has a few frames to take
        // effect.
        int frame = 40;
        for (Vec3 p : c.taps) {
            std::ostringstream line;
            line << "{\"frame\": " << frame << ", \"tapWorld\": [" << p.x << ", " << p.y << ", " << p.z << "]}\n";
            script += line.str();
            frame += 6;
        }
        WriteTextFile(dir.File("taps.jsonl"), script);
        std::ostringstream out;
        int code = RunApplication({"--headless", "--scene", c.scene, "--input", dir.File("taps.jsonl"), "--frames",
                                   std::to_string(frame + 2), "--dump", dir.File("dump.json"), "--data-dir",
                                   dir.Path()},
                                  out);
        ASSERT_EQ(code, 0);
        Json dump = Json::parse(ReadTextFile(dir.File("dump.json")));
        // refusals starts at -1, which no row expects, so a level without a TapFeedback component
        // fails instead of passing as zero refusals.
        int pullers = 0, refusals = -1;
        // A std::function, since the lambda has to call itself by name to go down through the
        // children.
        std::function<void(const Json&)> walk = [&](const Json& o) {
            for (const Json& comp : o["components"]) {
                // Pullers that belong to the level itself are left out by isCreatedByUser. The
                // type is compared first, so the flag is looked up on puller components and not on
                // others.
                if (comp["type"] == "RopePullerMain" && comp["isCreatedByUser"] == true) ++pullers;
                if (comp["type"] == "TapFeedback") refusals = comp["refusals"].get<int>();
            }
            for (const Json& child : o["children"]) walk(child);
        };
        for (const Json& o : dump["objects"]) walk(o);
        EXPECT_EQ(pullers, c.pullers);
        EXPECT_EQ(refusals, c.refusals);
    }
}
