#include <gtest/gtest.h>

#include <sstream>

#include "app/Application.h"
#include "tests/support/TestEngine.h"

// Every shipped level ships with a script that wins it and one that loses it; replaying them
// headless keeps the levels beatable as the physics changes. The levels are those of the build
// list, so a level added there can't go without its scripts.
namespace {
std::string Outcome(const std::string& scene, const std::string& script, const std::string& dump = "") {
    TempDir data;
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     scene,
                                     "--input",
                                     std::string(ROPEHAUL_SOURCE_DIR) + "/levels/solutions/" + script,
                                     "--until",
                                     "end",
                                     "--frames",
                                     "7200",
                                     "--data-dir",
                                     data.Path()};
    if (!dump.empty()) args.insert(args.end(), {"--dump", dump});
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    int code = RunApplication(args, out);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    return out.str();
}

class LevelSolutions : public ::testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(LevelSolutions, WinScriptClearsAndLoseScriptLoses) {
    const std::string scene = GetParam();
    EXPECT_NE(Outcome(scene, scene + ".win.jsonl").find("outcome: LEVEL_CLEAR at frame"), std::string::npos) << scene;
    EXPECT_NE(Outcome(scene, scene + ".lose.jsonl").find("outcome: GAME_OVER at frame"), std::string::npos) << scene;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSolutions, ::testing::ValuesIn(ShippedLevelScenes()));

TEST(LevelSolutions, ReplayingAScriptTwiceGivesIdenticalDumps) {
    TempDir dumps;
    std::string first = Outcome("_Level1", "_Level1.win.jsonl", dumps.File("a.json"));
    std::string second = Outcome("_Level1", "_Level1.win.jsonl", dumps.File("b.json"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadTextFile(dumps.File("a.json")), ReadTextFile(dumps.File("b.json")));
}
