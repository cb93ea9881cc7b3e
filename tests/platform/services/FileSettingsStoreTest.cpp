#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/services/FileSettingsStore.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "tests/support/TestEngine.h"

TEST(FileSettingsStore, EveryChangeIsOnDiskAndReadBack) {
    TempDir dir;
    {
        FileSettingsStore s(dir.Path());
        EXPECT_FALSE(s.HasKey("levelNumber"));
        EXPECT_EQ(s.GetInt("levelNumber"), 0);
        s.SetInt("levelNumber", 3);
        s.SetInt("other", -2147483647 - 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json.tmp")));  // renamed into place
    FileSettingsStore again(dir.Path());
    EXPECT_EQ(again.Find("levelNumber"), 3);
    EXPECT_EQ(again.Find("other"), -2147483647 - 1);
}

TEST(FileSettingsStore, DamagedFileIsKeptAsideWithOneWarning) {
    const char* damaged[] = {"{\"levelNumber\": ", "[1, 2]", "{\"levelNumber\": \"3\"}",
                             "{\"levelNumber\": 4294967296}", "{\"a\": 1.5}"};
    for (const char* text : damaged) {
        TempDir dir;
        WriteTextFile(dir.File("settings.json"), text);
        LogCapture capture;
        FileSettingsStore s(dir.Path());
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << text;
        EXPECT_FALSE(s.HasKey("levelNumber")) << text;
        EXPECT_EQ(ReadTextFile(dir.File("settings.json.corrupt")), text);
        s.SetInt("levelNumber", 1);
        EXPECT_EQ(FileSettingsStore(dir.Path()).Find("levelNumber"), 1);
    }
}

TEST(JsonlAnalyticsSink, AppendsOneLinePerReport) {
    TempDir dir;
    JsonlAnalyticsSink sink(dir.Path());
    sink.GameStarted(std::nullopt);
    sink.GameFinishedWithLevel(true, 0.0f, "1", Json());
    sink.GameFinished(false, 2.5f, Json{{"tries", 3}});
    EXPECT_EQ(
        ReadTextFile(dir.File("analytics.jsonl")),
        "{\"event\":\"game_started\",\"level\":null}\n"
        "{\"event\":\"game_finished\",\"complete\":true,\"score\":0,\"level\":\"1\"}\n"
        "{\"event\":\"game_finished\",\"complete\":false,\"score\":2.5,\"level\":null,\"extra\":{\"tries\":3}}\n");
}
