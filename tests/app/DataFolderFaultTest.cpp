// A data folder that can't be written keeps the game playable: the first level is played to its
// clear by its winning script while the folder is read-only, full or impossible to create, and
// the whole session logs one error. Each case runs in a child process, which can give up root
// (so permissions hold) or take a file-size limit of zero (a full disk) without touching the
// test runner.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Application.h"
#include "platform/core/Log.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
// Runs _Level0's winning script with this data folder in a child prepared by `setup`; the
// child's exit status says whether the level was cleared with exactly one error logged.
int PlayInChild(const std::string& dataDir, const std::function<void()>& setup) {
    pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
    setup();
    LogCapture capture;
    Log::SetQuiet(true);
    std::ostringstream out;
    int code = RunApplication({"--headless", "--data-dir", dataDir, "--scene", "_Level0", "--input",
                               std::string(ROPEHAUL_SOURCE_DIR) + "/levels/solutions/_Level0.win.jsonl", "--until",
                               "end"},
                              out);
    bool cleared = code == 0 && out.str().find("outcome: LEVEL_CLEAR") != std::string::npos;
    int errors = capture.Count(LogLevel::Error);
    if (!cleared || errors != 1) {
        std::cerr << "exit " << code << ", " << out.str() << errors << " errors:\n";
        for (const LogLine& l : capture.Lines()) std::cerr << "  " << l.text << "\n";
    }
    _exit(cleared && errors == 1 ? 0 : 1);
}
}  // namespace

TEST(DataFolderFaults, ReadOnlyFullOrMissingFolderPlaysOnWithOneError) {
    const std::string stored = "{\n  \"levelNumber\": 0\n}\n";
    TempDir root;
    fs::permissions(root.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

    // Read-only: progress can be read but not written.
    const std::string readOnly = root.File("read-only");
    fs::create_directory(readOnly);
    WriteTextFile(readOnly + "/settings.json", stored);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(PlayInChild(readOnly,
                          [] {
                              if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
                          }),
              0);
    EXPECT_EQ(ReadTextFile(readOnly + "/settings.json"), stored);

    // Full: every write fails (a file-size limit of zero fails them as a full disk does).
    const std::string full = root.File("full");
    fs::create_directory(full);
    WriteTextFile(full + "/settings.json", stored);
    EXPECT_EQ(PlayInChild(full,
                          [] {
                              std::signal(SIGXFSZ, SIG_IGN);
                              rlimit none{0, 0};
                              setrlimit(RLIMIT_FSIZE, &none);
                          }),
              0);
    EXPECT_EQ(ReadTextFile(full + "/settings.json"), stored);
    EXPECT_FALSE(fs::exists(full + "/settings.json.tmp"));  // the failed write cleaned up

    // Missing, and it can't be made: its parent is a file.
    WriteTextFile(root.File("a-file"), "");
    EXPECT_EQ(PlayInChild(root.File("a-file/ropehaul"), [] {}), 0);
}
