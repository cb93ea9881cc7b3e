#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/services/FileSettingsStore.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "tests/support/TestEngine.h"

TEST(FileSettingsStore, EveryChangeIsOnDiskAndReadBack) {
    TempDir dir;
    DataFolder folder(dir.Path());
    {
        FileSettingsStore s(folder);
        EXPECT_FALSE(s.HasKey("levelNumber"));
        EXPECT_EQ(s.GetInt("levelNumber"), 0);
        s.SetInt("levelNumber", 3);
        s.SetInt("other", -2147483647 - 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json.tmp")));  // renamed into place
    FileSettingsStore again(folder);
    EXPECT_EQ(again.Find("levelNumber"), 3);
    EXPECT_EQ(again.Find("other"), -2147483647 - 1);
}

TEST(FileSettingsStore, DamagedFileIsKeptAsideWithOneWarning) {
    const char* damaged[] = {"{\"levelNumber\": ", "[1, 2]", "{\"levelNumber\": \"3\"}",
                             "{\"levelNumber\": 4294967296}", "{\"a\": 1.5}"};
    for (const char* text : damaged) {
        TempDir dir;
        DataFolder folder(dir.Path());
        WriteTextFile(dir.File("settings.json"), text);
        LogCapture capture;
        FileSettingsStore s(folder);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << text;
        EXPECT_FALSE(s.HasKey("levelNumber")) << text;
        EXPECT_EQ(ReadTextFile(dir.File("settings.json.corrupt")), text);
        s.SetInt("levelNumber", 1);
        EXPECT_EQ(FileSettingsStore(folder).Find("levelNumber"), 1);
    }
}

// A second and a third damaged file never replace the copy kept of the first; what can't be read
// as a settings file at all (a folder, a FIFO that would block, a huge file) is damaged too.
TEST(FileSettingsStore, KeptCopiesAreNumberedAndNeverOverwritten) {
    TempDir dir;
    DataFolder folder(dir.Path());
    const char* damaged[] = {"{1", "{2", "{3"};
    for (const char* text : damaged) {
        WriteTextFile(dir.File("settings.json"), text);
        FileSettingsStore s(folder);
        EXPECT_FALSE(s.HasKey("levelNumber"));
    }
    EXPECT_EQ(ReadTextFile(dir.File("settings.json.corrupt")), "{1");
    EXPECT_EQ(ReadTextFile(dir.File("settings.json.corrupt.1")), "{2");
    EXPECT_EQ(ReadTextFile(dir.File("settings.json.corrupt.2")), "{3");

    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"over 1 MB",
         [](const std::string& p) {
             // Appended rather than concatenated: GCC 12 at -O3 reports a false out-of-bounds
             // copy in a chained concatenation of a long temporary.
             std::string text = "{\"a\": 1";
             text.append(1 << 20, ' ');
             text += '}';
             WriteTextFile(p, text);
         }},
    };
    for (const Case& c : cases) {
        TempDir d;
        DataFolder f(d.Path());
        c.make(d.File("settings.json"));
        LogCapture capture;
        FileSettingsStore s(f);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << c.what;
        EXPECT_TRUE(std::filesystem::exists(d.File("settings.json.corrupt"))) << c.what;
        s.SetInt("levelNumber", 2);
        EXPECT_EQ(FileSettingsStore(f).Find("levelNumber"), 2) << c.what;
        EXPECT_EQ(capture.Count(LogLevel::Error), 0) << c.what;
    }
}

// The program killed at any step of a write leaves the old file or the new one, whole: each
// step is tried in a child process that the hook kills there.
TEST(FileSettingsStore, AKillAtEveryStepOfAWriteLeavesTheOldOrTheNewFile) {
    const std::string before = "{\n  \"levelNumber\": 1\n}\n", after = "{\n  \"levelNumber\": 2\n}\n";
    const std::vector<std::string> steps = {"opened", "written", "synced", "closed", "renamed", "folder synced"};
    for (size_t k = 0; k <= steps.size(); ++k) {
        TempDir dir;
        WriteTextFile(dir.File("settings.json"), before);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DataFolder folder(dir.Path());
            FileSettingsStore s(folder);
            s.onWriteStep = [&](std::string_view step) {
                if (k < steps.size() && step == steps[k]) raise(SIGKILL);
            };
            s.SetInt("levelNumber", 2);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string stepName = k < steps.size() ? steps[k] : "none";
        EXPECT_EQ(k < steps.size(), WIFSIGNALED(status)) << stepName;
        std::string text = ReadTextFile(dir.File("settings.json"));
        EXPECT_TRUE(text == before || text == after) << "killed after " << stepName << ": " << text;
        EXPECT_EQ(text == after, k >= 4) << "killed after " << stepName;  // renamed: the new file is in place
        LogCapture capture;
        DataFolder folder(dir.Path());
        FileSettingsStore reopened(folder);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0) << stepName;
        EXPECT_EQ(reopened.Find("levelNumber"), k >= 4 ? 2 : 1) << stepName;
        reopened.SetInt("levelNumber", 3);  // a stale temporary file left by the kill is no obstacle
        EXPECT_EQ(FileSettingsStore(folder).Find("levelNumber"), 3) << stepName;
        EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json.tmp"))) << stepName;
    }
}

TEST(JsonlAnalyticsSink, AppendsOneLinePerReport) {
    TempDir dir;
    DataFolder folder(dir.Path());
    JsonlAnalyticsSink sink(folder);
    sink.GameStarted(std::nullopt);
    sink.GameFinishedWithLevel(true, 0.0f, "1", Json());
    sink.GameFinished(false, 2.5f, Json{{"tries", 3}});
    EXPECT_EQ(
        ReadTextFile(dir.File("analytics.jsonl")),
        "{\"event\":\"game_started\",\"level\":null}\n"
        "{\"event\":\"game_finished\",\"complete\":true,\"score\":0,\"level\":\"1\"}\n"
        "{\"event\":\"game_finished\",\"complete\":false,\"score\":2.5,\"level\":null,\"extra\":{\"tries\":3}}\n");
}

// A line torn by a crash or a full disk doesn't swallow the next report.
TEST(JsonlAnalyticsSink, AReportAfterATornLineStartsOnItsOwnLine) {
    TempDir dir;
    DataFolder folder(dir.Path());
    WriteTextFile(dir.File("analytics.jsonl"), "{\"event\":\"game_sta");
    JsonlAnalyticsSink sink(folder);
    sink.GameStarted(std::string("2"));
    sink.GameStarted(std::nullopt);
    EXPECT_EQ(ReadTextFile(dir.File("analytics.jsonl")), "{\"event\":\"game_sta\n"
                                                         "{\"event\":\"game_started\",\"level\":\"2\"}\n"
                                                         "{\"event\":\"game_started\",\"level\":null}\n");
}
