// The solver on every shipped level: a bounded search finds a win and a placement that doesn't
// win, its shortest win replays to a clear, and the difficulty is the share of the level's
// plausible patterns that win.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "app/Application.h"
#include "platform/scene/Json.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
std::string LevelsDir() { return std::string(ROPEHAUL_SOURCE_DIR) + "/levels"; }

// The level scenes of the build list, so a new level is searched as soon as it ships.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> levels;
    const Json project = Json::parse(ReadTextFile(LevelsDir() + "/project.json"));
    for (const Json& name : project["scenes"]) {
        if (name.get<std::string>().rfind("_Level", 0) == 0) levels.push_back(name.get<std::string>());
    }
    return levels;
}

struct Ran {
    int code;
    std::string out, err;
};
Ran Ropehaul(const std::vector<std::string>& args) {
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    int code = RunApplication(args, out);
    return {code, out.str(), ::testing::internal::GetCapturedStderr()};
}

int Count(const std::string& report, const std::string& what) {
    std::smatch m;
    return std::regex_search(report, m, std::regex(what + ": ([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// A copy of the shipped levels, so writing a solution touches nothing in the repository.
struct LevelsCopy {
    TempDir dir;
    LevelsCopy() { fs::copy(LevelsDir(), dir.Path(), fs::copy_options::recursive); }
    std::string Path() const { return dir.Path(); }
};

class SolverOnLevel : public ::testing::TestWithParam<std::string> {};
}  // namespace

// Plays the search may spend on a level: 150, more where the ropes wrap the wall a win goes
// round (the colour buttons' first wins come after about 300 plays, the cart's within 150 on its grid).
std::string RunsFor(const std::string& level) {
    if (level == "_Level7") return "400";
    if (level == "_Level6") return "250";
    return "150";
}

// The grid a level's taps and roads are searched on: 4 across, but 2 on the cart level, whose
// wins are long roads round the wall that only a coarse grid reaches within the plays (on the 4 grid
// a thousand plays found none: which road it tries first turns on the last bits of the physics).
std::string GridFor(const std::string& level) { return level == "_Level6" ? "2" : "4"; }

TEST_P(SolverOnLevel, FindsAWinAndPlacementsThatDontWin) {
    const std::string level = GetParam();
    LevelsCopy levels;
    Ran solve = Ropehaul({"--solve", level, "--levels", levels.Path(), "--runs", RunsFor(level), "--grid",
                          GridFor(level), "--jobs", "2", "--write-solution", "--heatmap", levels.dir.File("map.png")});
    ASSERT_EQ(solve.code, 0) << solve.err;
    EXPECT_GT(Count(solve.out, "wins"), 0) << solve.out;
    EXPECT_GT(Count(solve.out, "losses") + Count(solve.out, "stalls"), 0) << solve.out;
    EXPECT_EQ(Count(solve.out, "errors"), -1) << solve.out;  // none reported
    EXPECT_NE(solve.out.find("heat map: "), std::string::npos) << solve.out;

    const std::string solution = levels.Path() + "/solutions/" + level + ".win.jsonl";
    ASSERT_NE(solve.out.find("solution: "), std::string::npos) << solve.out;
    TempDir data;
    Ran replay = Ropehaul({"--headless", "--levels", levels.Path(), "--scene", level, "--input", solution, "--until",
                           "end", "--frames", "7200", "--data-dir", data.Path()});
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("outcome: LEVEL_CLEAR at frame"), std::string::npos) << ReadTextFile(solution);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SolverOnLevel, ::testing::ValuesIn(ShippedLevels()));

TEST(Solver, DifficultyIsTheShareOfPlausiblePatternsThatWin) {
    LevelsCopy levels;
    fs::create_directories(levels.Path() + "/patterns");
    WriteTextFile(
        levels.Path() + "/patterns/_Level0.jsonl",
        R"({"name": "behind the goal", "events": [{"frame": 10, "click": "StartButton"}, {"frame": 40, "tapWorld": [0, 0, -18]}]}
{"name": "beside the rock", "events": [{"frame": 10, "click": "StartButton"}, {"frame": 40, "tapWorld": [16, 0, 4]}]}
{"name": "no tap", "events": [{"frame": 10, "click": "StartButton"}]}
)");
    Ran solve = Ropehaul({"--solve", "_Level0", "--levels", levels.Path(), "--runs", "1", "--jobs", "3"});
    ASSERT_EQ(solve.code, 0) << solve.err;
    EXPECT_NE(solve.out.find("difficulty: 1 of 3 plausible patterns win (33 %)"), std::string::npos) << solve.out;
    EXPECT_NE(solve.out.find("win at frame"), std::string::npos) << solve.out;
    EXPECT_NE(solve.out.find("loss at frame"), std::string::npos) << solve.out;

    WriteTextFile(levels.Path() + "/patterns/_Level0.jsonl", "{\"name\": \"x\", \"events\": [{\"frame\": 1}]}\n");
    Ran bad = Ropehaul({"--solve", "_Level0", "--levels", levels.Path(), "--runs", "1"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("patterns/_Level0.jsonl:1"), std::string::npos) << bad.err;
}
