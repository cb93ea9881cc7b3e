/*
 * Follows a level from its start to its ending through events alone, and checks what the managers
 * leave behind: the game state, the stored "levelNumber" and the analytics lines. A generated
 * scene puts the managers on one object, and running a frame after the load lets the level start.
 * The tests then raise TAPPED_START, LEVEL_CLEAR or GAME_OVER. An ending counts just while the
 * state is GAME_ACTIVE, so a start tap has to come before it.
 */
#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "common/GameManager.h"
#include "common/GameStateManager.h"
#include "platform/core/Log.h"
#include "tests/support/TestEngine.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GAME_STATE;
using VORLA_COMMON::GameManager;
using VORLA_COMMON::GameStateManager;

namespace {
// Without a GameManager its entry is left out together with its trailing comma, so the list stays
// valid JSON.
std::string LevelScene(int total, bool withGameManager = true) {
    std::string gm = withGameManager ? R"({"type": "GameManager", "totalNumOfLevels": )" + std::to_string(total) + "},"
                                     : "";
    return R"({"objects": [{"name": "Managers", "components": [{"type": "EventManager"}, {"type": "GameStateManager"},)" +
           gm + R"({"type": "LevelData"}]}]})";
}

class GameFlow : public ::testing::Test {
protected:
    // Reads the current scene's manager, so a scene must be loaded first.
    GAME_STATE State() { return GameStateManager::Instance.Get()->gameState; }
    TestEngine t;
};
}  // namespace

TEST_F(GameFlow, FirstRunWritesTheKeyAndReportsTheStart) {
    t.Load(LevelScene(3));
    t.RunFrame();
    // The level start stores the key even though nothing has been won yet, and reports the same
    // number as text.
    EXPECT_EQ(t.settings.Find("levelNumber"), 0);
    ASSERT_EQ(t.analytics.lines.size(), 1u);
    EXPECT_EQ(t.analytics.lines[0].dump(), R"({"event":"game_started","level":"0"})");
}

TEST_F(GameFlow, OnlyTheFirstEndingOfAnActiveLevelCounts) {
    t.Load(LevelScene(3));
    t.RunFrame();
    // The state is still TITLE, so neither ending changes it, and the game_started line stays the
    // only one.
    EventManager::TriggerEvent(LEVEL_CLEAR);  // before the start tap: ignored
    EventManager::TriggerEvent(GAME_OVER);
    EXPECT_EQ(State(), GAME_STATE::TITLE);
    EXPECT_EQ(t.analytics.lines.size(), 1u);

    EventManager::TriggerEvent(TAPPED_START);
    EXPECT_EQ(State(), GAME_STATE::GAME_ACTIVE);
    EventManager::TriggerEvent(LEVEL_CLEAR);
    // The first clear has already left GAME_ACTIVE. Were these two counted as well, the stored
    // number would pass 1 and there would be more than two analytics lines.
    EventManager::TriggerEvent(LEVEL_CLEAR);
    EventManager::TriggerEvent(GAME_OVER);
    EXPECT_EQ(State(), GAME_STATE::LEVEL_CLEAR);
    EXPECT_EQ(t.settings.GetInt("levelNumber"), 1);
    ASSERT_EQ(t.analytics.lines.size(), 2u);
    // A win reports the number after the advance, "1" for the level stored as 0, while a loss
    // reports null.
    EXPECT_EQ(t.analytics.lines[1].dump(), R"({"event":"game_finished","complete":true,"score":0,"level":"1"})");

    // A new start tap re-activates the level and a further ending counts again.
    EventManager::TriggerEvent(TAPPED_START);
    EventManager::TriggerEvent(GAME_OVER);
    EXPECT_EQ(State(), GAME_STATE::GAME_OVER);
    EXPECT_EQ(t.settings.GetInt("levelNumber"), 1);  // a loss stores nothing
    EXPECT_EQ(t.analytics.lines.back().dump(), R"({"event":"game_finished","complete":false,"score":0,"level":null})");
}

TEST_F(GameFlow, ClearsAdvanceAndWrapAtTheLastLevel) {
    struct Case {
        int total, stored, expected;
    } cases[] = {{3, 2, 3}, {3, 3, 0}, {0, 0, 0}, {0, 5, 0}, {3, 2147483647, 0}, {3, -4, -3}};
    for (const Case& c : cases) {
        // A fresh engine per case, since the number has to be in the settings before the level
        // starts.
        TestEngine e;
        e.settings.SetInt("levelNumber", c.stored);
        e.Load(LevelScene(c.total));
        e.RunFrame();
        EventManager::TriggerEvent(TAPPED_START);
        EventManager::TriggerEvent(LEVEL_CLEAR);
        EXPECT_EQ(e.settings.GetInt("levelNumber"), c.expected) << c.total << " " << c.stored;
        EXPECT_EQ(e.analytics.lines.back()["level"], std::to_string(c.expected));
    }
    // With both at the largest int, the wrap must be decided without adding one first, which would
    // overflow.
    EXPECT_EQ(GameManager::NextLevelNumber(2147483647, 2147483647), 0);
}

TEST_F(GameFlow, WithoutGameManagerTheStateStillChanges) {
    LogCapture capture;
    t.Load(LevelScene(3, false));
    t.RunFrame();
    EventManager::TriggerEvent(TAPPED_START);
    EventManager::TriggerEvent(LEVEL_CLEAR);
    EXPECT_EQ(State(), GAME_STATE::LEVEL_CLEAR);
    // The clear changes the state, but the number is GameManager's to store, so no key appears.
    EXPECT_FALSE(t.settings.HasKey("levelNumber"));
    EXPECT_TRUE(capture.Contains("GameManager.Instance is missing"));
}

TEST_F(GameFlow, LevelStartScalesThePullerIconCanvas) {
    // The factor comes from LevelData and the object to scale from GameManager's reference, which
    // goes by the id "icons" and not by the name. It is applied to all three axes.
    t.Load(R"({"objects": [{"id": "icons", "name": "Icons"},
        {"name": "M", "components": [{"type": "EventManager"}, {"type": "GameStateManager"},
         {"type": "GameManager", "canvasPullerUI": {"ref": "icons"}}, {"type": "LevelData", "scalePullerIconCanvas": 0.75}]}]})");
    t.RunFrame();
    EXPECT_EQ(t.scene().FindObject("Icons")->GetTransform().LocalScale(), (Vec3{0.75f, 0.75f, 0.75f}));
}

// A level past totalNumOfLevels would never be reached: the level start says so, naming both.
TEST_F(GameFlow, LevelCountDifferentFromTheBuildListIsOneWarning) {
    struct Case {
        int total;
        std::vector<std::string> levels;
        const char* warning;  // null: none
    } cases[] = {
        {3, {"_Level0", "_Level1", "_Level2", "_Level3"}, nullptr},
        {3,
         {"_Level0", "_Level1", "_Level2", "_Level3", "_Level4", "_Level5"},
         "is 3, but the build list's level scenes run _Level0 to _Level5"},
        {3, {"_Level0", "_Level1"}, "is 3, but the build list's level scenes run _Level0 to _Level1"},
        {3, {"_Level0", "_Level1", "_Level3"}, "run _Level0 to _Level1"},  // a gap ends the run
        {3, {}, nullptr},                                                  // not a level build
    };
    for (const Case& c : cases) {
        ProjectSettings project = TestEngine::DefaultProject();
        // Appended to the default build list, whose own entries must not count as levels: the case
        // with no levels expects no warning.
        project.buildList.insert(project.buildList.end(), c.levels.begin(), c.levels.end());
        TestEngine e(project);
        // Listening before the load, so a warning from any point of the level start is counted.
        LogCapture capture;
        e.Load(LevelScene(c.total));
        e.RunFrame();
        // The count rules out repeated warnings, which the text check alone would let through.
        EXPECT_EQ(capture.Count(LogLevel::Warning), c.warning ? 1 : 0) << c.levels.size();
        if (c.warning) {
            EXPECT_TRUE(capture.Contains(c.warning)) << c.warning;
        }
    }
}
