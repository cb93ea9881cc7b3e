/*
 * Runs the whole application inside the test process, with real command lines and temporary data
 * folders, and checks what a user could observe: exit code, standard output, stderr and the files
 * written. RunRopehaul does each run and collects the first three; the tests read the dump,
 * settings and analytics files themselves. Since the process is shared, global state such as the
 * environment and the data root outlives a run, and a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/Application.h"
#include "platform/assets/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/scene/Json.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
const std::string kTests = ROPEHAUL_TESTS_DIR;

// out is what the application wrote to the stream it was handed; err is what reached stderr during
// the run, log lines included.
struct RunResult {
    int code = 0;
    std::string out, err;
};

// The run sits between the start and the end of a stderr capture. Google Test allows one such
// capture at a time, so the two calls must stay paired and runs cannot nest.
RunResult RunRopehaul(std::vector<std::string> args) {
    RunResult r;
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    // Several tests look for log messages in err, so logging has to be on whatever was set before.
    Log::SetQuiet(false);
    r.code = RunApplication(args, out);
    r.err = ::testing::internal::GetCapturedStderr();
    r.out = out.str();
    return r;
}

// A final newline adds no empty entry: two terminated lines give two entries and empty text gives
// none. The one-line check on error output relies on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}
}  // namespace

// Neither --scene nor stored settings are given, so the level has to come from the default, and
// the run must leave that default in the settings file.
TEST(Application, FreshDataFolderOpensLevelZeroAndReportsBothStarts) {
    TempDir data;
    RunResult r = RunRopehaul(
        {"--headless", "--frames", "10", "--data-dir", data.Path(), "--dump", data.File("d.json")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "outcome: none\n");
    EXPECT_NE(ReadTextFile(data.File("settings.json")).find("\"levelNumber\": 0"), std::string::npos);
    // The whole file is compared, so the order and the number of events both count: the first
    // start carries no level, the second names level 0.
    EXPECT_EQ(Lines(ReadTextFile(data.File("analytics.jsonl"))),
              (std::vector<std::string>{R"({"event":"game_started","level":null})",
                                        R"({"event":"game_started","level":"0"})"}));
    EXPECT_NE(ReadTextFile(data.File("d.json")).find("\"scene\": \"_Level0\""), std::string::npos);
}

// One scripted run covers a key, a method call and a raised ending, each confirmed by its own
// trace in stderr or in the dump.
TEST(Application, ScriptDrivesKeysCallsAndRaisesAndTheFirstEndingIsTheOutcome) {
    TempDir data;
    RunResult r = RunRopehaul({"--headless", "--levels", kTests + "/scenes", "--scene", "Diagnostics", "--data-dir",
                               data.Path(), "--input", kTests + "/inputs/diagnostics.jsonl", "--until", "end", "--dump",
                               data.File("d.json")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The frame comes from the script's third line, so retiming that line means changing the 8
    // here, in the dump check below and in EveryEndingNamesWhatRaisedIt.
    EXPECT_EQ(r.out, "outcome: LEVEL_CLEAR at frame 8\n");
    EXPECT_NE(r.err.find("Some Function"), std::string::npos);  // key "q" raised TAPPED_START
    std::string dump = ReadTextFile(data.File("d.json"));
    EXPECT_NE(dump.find("\"frame\": 8"), std::string::npos);                 // --until stopped there
    EXPECT_NE(dump.find("\"numberOnActiveRopes\": -1"), std::string::npos);  // the call ran
    EXPECT_NE(dump.find("\"gameState\": \"LEVEL_CLEAR\""), std::string::npos);
    // Only shows that 0 is no longer stored after the clear; which number replaced it is not
    // checked.
    EXPECT_EQ(ReadTextFile(data.File("settings.json")).find("\"levelNumber\": 0"), std::string::npos);
}

TEST(Application, SameSceneAndInputGiveByteIdenticalDumps) {
    TempDir a, b;
    // Each run gets its own data folder, so the second cannot pick up settings the first one left.
    for (TempDir* d : {&a, &b}) {
        RunResult r = RunRopehaul({"--headless", "--levels", kTests + "/scenes", "--scene", "Diagnostics", "--data-dir",
                                   d->Path(), "--input", kTests + "/inputs/diagnostics.jsonl", "--frames", "30",
                                   "--dump", d->File("d.json")});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    EXPECT_EQ(ReadTextFile(a.File("d.json")), ReadTextFile(b.File("d.json")));
}

// In this table exit code 2 goes with mistakes in options or the input script, and 3 with level
// data that cannot be loaded.
TEST(Application, BadInputGivesOneLineAndTheDocumentedExitCode) {
    TempDir data;
    // The first line is valid, so the expected bad.jsonl:2 shows that the message counts lines and
    // does not just name the first.
    WriteTextFile(data.File("bad.jsonl"), "{\"frame\": 1, \"key\": \"q\"}\n{\"frame\": 2, \"tap\": 5}\n");
    fs::create_directories(data.File("huge/x"));
    // 1e309 is beyond the largest double, about 1.8e308. The expected column 36 is where the
    // number begins.
    WriteTextFile(data.File("huge/project.json"), "{\"scenes\": [\"A\"], \"fixedTimeStep\": 1e309}");
    fs::create_directories(data.File("deep"));
    // The first bracket is at column 12, so the expected column 111 is the 100th bracket. With the
    // outer object that makes 101 open levels, one past 100, and the parser has to stop there, far
    // short of the 100000 in the file.
    WriteTextFile(data.File("deep/project.json"), "{\"layers\": " + std::string(100000, '[') + "}");
    // This line is well formed; what is wrong is that the Diagnostics scene has no such object, so
    // the error depends on the scene as well as the script.
    WriteTextFile(
        data.File("unknown.jsonl"),
        "{\"frame\": 1, \"call\": {\"object\": \"Nobody\", \"component\": \"LevelData\", \"method\": \"RopeCut\"}}\n");
    // The case that passes data.Path() as the levels folder expects a missing project.json, so no
    // file of that name may be written at the top of data; the ones above go into subfolders.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"--frames", "x"}, 2, "--frames needs a whole number"},
        {{"--wat"}, 2, "unknown option \"--wat\""},
        {{"--until", "WIN"}, 2, "--until takes LEVEL_CLEAR, GAME_OVER or end"},
        {{"--screen", "720by1280"}, 2, "--screen needs WIDTHxHEIGHT"},
        {{"--levels", kTests + "/scenes", "--scene", "BadField"},
         3,
         "scenes/BadField.json: /objects/0/components/1/ropeTearValue: expected a number, got \"abc\""},
        {{"--levels", kTests + "/scenes", "--scene", "Missing"}, 3, "Missing.json: no such scene"},
        {{"--levels", data.Path()}, 3, "project.json: cannot open the file"},
        {{"--levels", data.File("huge")}, 3, "project.json: invalid JSON at line 1, column 36: the number 1e309"},
        {{"--levels", data.File("deep")},
         3,
         "project.json: invalid JSON at line 1, column 111: arrays and objects nest"},
        {{"--input", data.File("bad.jsonl")}, 2, "bad.jsonl:2: tap must be [x, y]"},
        {{"--input", "/dev/null"}, 2, "/dev/null: is not a regular file"},
        {{"--input", data.Path()}, 2, "is a folder, not a file"},
        {{"--levels", kTests + "/scenes", "--scene", "Diagnostics", "--input", data.File("unknown.jsonl")},
         2,
         "unknown.jsonl:1: call: no object \"Nobody\""},
    };
    for (Case& c : cases) {
        // Goes in front of the case's own arguments, so an option that lacks its value in a case
        // still ends the command line or meets what the case put there.
        c.args.insert(c.args.begin(), {"--headless", "--data-dir", data.File("d")});
        RunResult r = RunRopehaul(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        auto errLines = Lines(r.err);
        // Stops the test before errLines[0] would read from an empty vector.
        ASSERT_FALSE(errLines.empty());
        EXPECT_NE(errLines[0].find(c.message), std::string::npos) << r.err;
        // For code 2 only the first line is examined; the count of one is held to code 3.
        if (c.code == 3) {
            EXPECT_EQ(errLines.size(), 1u) << r.err;
        }
    }
}

TEST(Application, DamagedSettingsAreKeptAsideAndPlayStartsFromLevelZero) {
    TempDir data;
    // The doubled comma makes this invalid JSON. The .corrupt file must hold exactly the same
    // text, so nothing the player had is lost when play starts over.
    WriteTextFile(data.File("settings.json"), "{\"levelNumber\": 1,,}");
    RunResult r = RunRopehaul({"--headless", "--levels", kTests + "/scenes", "--frames", "5", "--data-dir", data.Path(),
                               "--dump", data.File("d.json")});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(ReadTextFile(data.File("settings.json.corrupt")), "{\"levelNumber\": 1,,}");
    EXPECT_NE(r.err.find("[warning] settings:"), std::string::npos);
    EXPECT_NE(ReadTextFile(data.File("d.json")).find("\"scene\": \"_Level0\""), std::string::npos);
}

TEST(Application, StoredLevelWithoutSceneFallsBackToLevelZero) {
    // 7 and -1 have no scene in the test levels and must fall back; 1 has one and is the control
    // that shows a good number is left alone.
    for (const char* stored : {"7", "-1", "1"}) {
        TempDir data;
        WriteTextFile(data.File("settings.json"), std::string("{\"levelNumber\": ") + stored + "}");
        RunResult r = RunRopehaul({"--headless", "--levels", kTests + "/scenes", "--frames", "5", "--data-dir",
                                   data.Path(), "--dump", data.File("d.json")});
        ASSERT_EQ(r.code, 0);
        std::string dump = ReadTextFile(data.File("d.json"));
        if (std::string(stored) == "1") {  // an existing level loads unchanged
            EXPECT_NE(dump.find("\"scene\": \"_Level1\""), std::string::npos);
            EXPECT_EQ(r.err.find("[warning]"), std::string::npos);
        } else {
            EXPECT_NE(dump.find("\"scene\": \"_Level0\""), std::string::npos) << stored;
            // The fallback has to be announced and also written back, so the stored number is 0
            // after the run.
            EXPECT_NE(r.err.find("[warning] stored level " + std::string(stored)), std::string::npos);
            EXPECT_NE(ReadTextFile(data.File("settings.json")).find("\"levelNumber\": 0"), std::string::npos);
        }
    }
}

// Every ending is logged with its frame and what raised it, and the dump names the one that
// counts: the component whose hook raised it, or the script line.
TEST(Application, EveryEndingNamesWhatRaisedIt) {
    // The solutions come from the game's own levels folder, and their cases pass no --levels; the
    // diagnostics script needs the test scenes.
    const std::string solutions = std::string(ROPEHAUL_SOURCE_DIR) + "/levels/solutions/";
    const std::string diagnostics = kTests + "/inputs/diagnostics.jsonl";
    struct Case {
        std::vector<std::string> args;
        // For the solution runs the text stops before the frame number, so retiming a solution
        // does not break the test. The diagnostics case gives frame and script line in full.
        std::string log;
        Json raisedBy;
    } cases[] = {
        {{"--scene", "_Level0", "--input", solutions + "_Level0.win.jsonl"},
         "LEVEL_CLEAR at frame ",
         {{"object", "Goal"}, {"component", "GoalTrigger"}}},
        {{"--scene", "_Level0", "--input", solutions + "_Level0.lose.jsonl"},
         "GAME_OVER at frame ",
         {{"object", "Rock"}, {"component", "Obstacle"}}},
        {{"--levels", kTests + "/scenes", "--scene", "Diagnostics", "--input", diagnostics},
         "LEVEL_CLEAR at frame 8, raised by the input script " + diagnostics + ":3",
         {{"script", diagnostics + ":3"}}},
    };
    for (const Case& c : cases) {
        TempDir data;
        // The cases are const, so the shared options are added to a copy.
        std::vector<std::string> args = c.args;
        args.insert(args.end(),
                    {"--headless", "--until", "end", "--data-dir", data.Path(), "--dump", data.File("d.json")});
        RunResult r = RunRopehaul(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find(c.log), std::string::npos) << r.err;
        Json dump = Json::parse(ReadTextFile(data.File("d.json")));
        EXPECT_EQ(dump["ending"]["raisedBy"], c.raisedBy) << c.log;
        EXPECT_EQ(dump["ending"]["frame"], dump["frame"]);  // --until end: the last frame run
    }
}

// Runs that never reach a level: the version, and a windowed run with no display (it must not
// fall back to a silent headless run that looks like a hang).
TEST(Application, VersionAndAMissingDisplayOrDataRootAreAnsweredAtOnce) {
    RunResult version = RunRopehaul({"--version"});
    EXPECT_EQ(version.code, 0);
    // rfind from position 0 is a prefix test. The prefix is 9 characters long, so index 9 is the
    // first character of the version, and it is read only if the prefix matched. The cast is there
    // because isdigit is undefined for negative char values.
    EXPECT_TRUE(version.out.rfind("ropehaul ", 0) == 0 && std::isdigit(static_cast<unsigned char>(version.out[9])))
        << version.out;

    // The optional keeps an unset variable apart from one set to an empty string.
    struct SavedEnv {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<SavedEnv> saved;
    // SDL_VIDEODRIVER is cleared with the display variables because it can select a driver that
    // needs no display, and the run would then open without one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        // The value is copied before unsetenv, which may invalidate the pointer getenv returned.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(name);
    }
    TempDir data;
    // --headless is left out on purpose; the refusal must name it as the way out and print no
    // outcome.
    RunResult windowed = RunRopehaul({"--frames", "5", "--data-dir", data.Path()});
    for (const SavedEnv& e : saved)
        if (e.value) setenv(e.name.c_str(), e.value->c_str(), 1);
    EXPECT_EQ(windowed.code, 1);
    EXPECT_NE(windowed.err.find("no display"), std::string::npos) << windowed.err;
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos) << windowed.err;
    EXPECT_EQ(windowed.out, "");

    // --data-root changes a process-wide setting, so it is saved here and restored right after the
    // run, before later tests load levels.
    const std::string root = DataRoot();
    RunResult noData = RunRopehaul({"--headless", "--data-root", data.File("nowhere"), "--data-dir", data.Path()});
    SetDataRoot(root);
    EXPECT_EQ(noData.code, 3);
    EXPECT_NE(noData.err.find("is not in " + data.File("nowhere") + "; give its folder with --data-root"),
              std::string::npos)
        << noData.err;
}
