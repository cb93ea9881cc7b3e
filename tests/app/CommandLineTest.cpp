/*
 * Checks the command line parser alone, without starting the application. Parse returns the
 * options and reports a mistake through its error string, which stays empty on success, so the
 * tests check that string before or instead of the fields. The last test feeds the help text back
 * into the parser, which ties the two together: a flag shown in the help has to be accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "app/CommandLine.h"

namespace {
CommandLine Parse(std::vector<std::string> args, std::string& error) { return CommandLine::Parse(args, error); }
}  // namespace

// Both GNU spellings of a value give the same result, for text, numbers and sizes.
TEST(CommandLine, FlagEqualsValueIsTheSameAsFlagSpaceValue) {
    std::string e1, e2;
    CommandLine a = Parse({"--scene=_Level1", "--frames=30", "--screen=1280x720", "--dt=0.02", "--until=end",
                           "--data-root=/opt/rh", "--fullscreen"},
                          e1);
    CommandLine b = Parse({"--scene", "_Level1", "--frames", "30", "--screen", "1280x720", "--dt", "0.02", "--until",
                           "end", "--data-root", "/opt/rh", "--fullscreen"},
                          e2);
    ASSERT_EQ(e1, "");
    ASSERT_EQ(e2, "");
    // Both results are compared with literal values, not with each other, so two equally wrong
    // parses cannot pass.
    for (const CommandLine* cl : {&a, &b}) {
        EXPECT_EQ(cl->scene, "_Level1");
        EXPECT_EQ(cl->frames, 30);
        EXPECT_EQ(cl->screen.x, 1280);
        EXPECT_EQ(cl->screen.y, 720);
        EXPECT_FLOAT_EQ(cl->dt, 0.02f);
        EXPECT_EQ(cl->until, "end");
        EXPECT_EQ(cl->dataRoot, "/opt/rh");
        EXPECT_TRUE(cl->fullscreen);
    }
    // A value may itself hold '=' or start with '-' (only "--" starts a flag).
    std::string e3;
    // Splitting at the first '=' gives the flag --input and the value a=b.jsonl. An empty value
    // after '=' is accepted for the text option --log, while the number option --frames refuses it
    // in the test below.
    CommandLine c = Parse({"--input=a=b.jsonl", "--dump", "-", "--log="}, e3);
    ASSERT_EQ(e3, "");
    EXPECT_EQ(c.input, "a=b.jsonl");
    EXPECT_EQ(c.dump, "-");
    EXPECT_EQ(c.log, "");
}

// The message is compared in full, so a hint that should not be there fails as well: --wat and --
// must get none. The near misses cover a dropped letter, wrong case, a single dash and an
// underscore. For --frame=10 only the part before '=' is quoted, and in --scene --headless the
// second flag must not be taken as the scene's name.
TEST(CommandLine, MistakesGetOneMessageAndMisspellingsAHint) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--scen", "_Level1"}, "unknown option \"--scen\"; did you mean --scene?"},
        {{"--fullscren"}, "unknown option \"--fullscren\"; did you mean --fullscreen?"},
        {{"--Headless"}, "unknown option \"--Headless\"; did you mean --headless?"},
        {{"-headless"}, "unknown option \"-headless\"; did you mean --headless?"},
        {{"--frame=10"}, "unknown option \"--frame\"; did you mean --frames?"},
        {{"--data_dir", "x"}, "unknown option \"--data_dir\"; did you mean --data-dir?"},
        {{"--wat"}, "unknown option \"--wat\""},
        {{"--"}, "unknown option \"--\""},
        {{"_Level1"}, "unexpected argument \"_Level1\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scene"}, "--scene needs a value (--scene NAME)"},
        {{"--scene", "--headless"}, "--scene needs a value (--scene NAME)"},
        {{"--frames="}, "--frames needs a whole number of 1 or more, got \"\""},
        {{"--frames", "0"}, "--frames needs a whole number of 1 or more, got \"0\""},
        {{"--dt", "nan"}, "--dt needs seconds between 0 and 1, got \"nan\""},
        {{"--screen=720x"}, "--screen needs WIDTHxHEIGHT in pixels (16-16384), got \"720x\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // The returned options are dropped, as only the message matters here.
        Parse(c.args, error);
        EXPECT_EQ(error, c.error) << c.args[0];
    }
}

// --help has one line per flag, and every flag it shows is one the parser takes.
TEST(CommandLine, HelpListsEveryFlagOnceOnItsOwnLine) {
    std::istringstream help(CommandLine::Help());
    std::vector<std::string> flags;
    for (std::string line; std::getline(help, line);) {
        // Only lines with exactly two spaces before the dashes describe a flag; usage and
        // continuation lines are skipped.
        if (line.rfind("  --", 0) != 0) continue;
        std::istringstream words(line);
        std::string flag, value;
        // For a flag without a value the second word is the start of its description. It is not
        // found in the map below, so the flag is parsed alone.
        words >> flag >> value;
        EXPECT_EQ(std::count(flags.begin(), flags.end(), flag), 0) << flag;
        flags.push_back(flag);
        // A good value for each kind of value the help names.
        const std::map<std::string, std::string> good{{"NAME", "x"}, {"N", "5"},   {"S", "0.5"},     {"EVENT", "end"},
                                                      {"FILE", "f"}, {"DIR", "d"}, {"WxH", "64x64"}, {"LIST", "all"}};
        std::vector<std::string> args{flag};
        // A placeholder missing from the map leaves its flag without a value and Parse reports
        // that, so a new kind of value in the help needs an entry above.
        if (auto it = good.find(value); it != good.end()) args.push_back(it->second);
        std::string error;
        Parse(args, error);
        EXPECT_EQ(error, "") << line;
    }
    // Guards the loop above: if the help's indentation changed, every line would be skipped and
    // the loop would pass without checking anything.
    for (const char* expected : {"--headless", "--scene", "--data-root", "--fullscreen", "--version", "--help"})
        EXPECT_NE(std::find(flags.begin(), flags.end(), expected), flags.end()) << expected;
}
