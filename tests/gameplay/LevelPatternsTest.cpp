#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Application.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopePullerMain.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Json.h"
#include "platform/scene/Scene.h"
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
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json j = Json::parse(line);
        Pattern p;
        p.name = j.at("name").get<std::string>();
        for (const Json& e : j.at("events")) {
            p.script += e.dump() + "\n";
            if (e.contains("click") && e["click"] == "StartButton") p.startFrame = e.at("frame").get<long long>();
        }
        out.push_back(std::move(p));
    }
    return out;
}

struct Played {
    std::string outcome;
    long long framesSeen = 0;
    long long framesInView = 0;
    std::string firstOutOfView;
};

bool InView(const Camera& camera, Vec3 world, Vec2 screen) {
    auto p = camera.WorldToScreenPoint(world);
    return p && p->x >= 0 && p->y >= 0 && p->x <= screen.x && p->y <= screen.y;
}

// What of the action is out of the picture now ("" when all of it is in view).
std::string OutOfView(Scene& scene, Vec2 screen) {
    Camera* camera = Camera::Main(scene);
    if (!camera) return "no camera";
    if (ObjectToPullManager* m = ObjectToPullManager::Instance.Get()) {
        if (ObjectToPull* crate = m->currentObjectToPull.Get();
            crate && !InView(*camera, crate->GetTransform().Position(), screen))
            return "the crate";
    }
    for (RopePullerMain* puller : scene.FindComponents<RopePullerMain>()) {
        if (puller->pullerState == NOGROUND) continue;  // dropping off an edge is its own show
        Vec3 feet = puller->GetTransform().Position();
        Vec3 head = feet + Vec3{0, 2.5f, 0};
        if (!InView(*camera, feet, screen) || !InView(*camera, head, screen)) {
            std::ostringstream where;
            where << puller->Object().Path() << " (" << feet.x << ", " << feet.y << ", " << feet.z << ")";
            return where.str();
        }
    }
    return "";
}

Played Play(const std::string& scene, const Pattern& pattern) {
    TempDir dir;
    WriteTextFile(dir.File("pattern.jsonl"), pattern.script);
    const long long lastFrame = pattern.startFrame + kPlaySeconds * kFramesPerSecond;
    Played played;
    ApplicationHooks hooks;
    hooks.beforeFrame = [&](long long frame) {
        // The state the previous frame left, from the start tap on.
        Engine* engine = Engine::Current();
        if (!engine || frame <= pattern.startFrame + 1 || !engine->ActiveScene()) return;
        ++played.framesSeen;
        std::string out = OutOfView(*engine->ActiveScene(), engine->ScreenSize());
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
    int code = RunApplication(args, out, hooks);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    played.outcome = out.str();
    return played;
}

class LevelPatterns : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(LevelPatterns, EveryPlausiblePatternEndsWithTheActionInView) {
    const std::string scene = GetParam();
    std::vector<Pattern> patterns = LoadPatterns(scene);
    ASSERT_FALSE(patterns.empty()) << "levels/patterns/" << scene << ".jsonl has no patterns";
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(scene + " / " + pattern.name);
        Played played = Play(scene, pattern);
        std::cout << "  " << scene << " / " << pattern.name << ": "
                  << played.outcome.substr(played.outcome.rfind("outcome:"));
        EXPECT_EQ(played.outcome.find("outcome: none"), std::string::npos) << "didn't end within 60 s";
        ASSERT_GT(played.framesSeen, 0);
        double share = static_cast<double>(played.framesInView) / static_cast<double>(played.framesSeen);
        EXPECT_GE(share, kInViewShare) << "in view on " << played.framesInView << " of " << played.framesSeen
                                       << " frames; first out: " << played.firstOutOfView;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPatterns, ::testing::Values("_Level0", "_Level1", "_Level2", "_Level3"));
