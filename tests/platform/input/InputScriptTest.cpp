/*
 * Feeds JSON-lines text to the input script parser and checks the events, the optional header and
 * the error messages that come out. Good scripts are read back by frame number, then written with
 * ToJson or HeaderJson and parsed again, so reader and writer have to agree on the format. Bad
 * scripts go through tables of text and message, where a ScriptError has to be thrown whose text
 * contains the message. The last test moves from text to paths and checks which kinds of file Load
 * refuses.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/input/InputScript.h"
#include "tests/support/TestEngine.h"

TEST(InputScript, ParsesEveryEventKindWithCommentsAndAHeader) {
    // One line of each kind goes in, mixed with the things a parser has to step over: a # comment,
    // an indented // comment and a blank line. Frame numbers may repeat or skip, as 6 to 8 does
    // here, but they never go down.
    InputScript s =
        InputScript::Parse("{\"header\": {\"version\": 1, \"screen\": [1280, 720], \"scene\": \"Start\", "
                           "\"levelNumber\": 2}}\n"
                           "# start, then a tap\n"
                           "{\"frame\": 2, \"dt\": 0.016}\n"
                           "{\"frame\": 2, \"tap\": [360, 400]}\n"
                           "\n"
                           "{\"frame\": 3, \"touch\": {\"id\": 0, \"phase\": \"moved\", \"x\": 1, \"y\": 2}}\n"
                           "  // a world point\n"
                           "{\"frame\": 3, \"tapWorld\": [0, 0, 12]}\n"
                           "{\"frame\": 4, \"click\": \"StartButton\"}\n"
                           "{\"frame\": 4, \"press\": \"RedButton\"}\n"
                           "{\"frame\": 4, \"axis\": [0.5, 1]}\n"
                           "{\"frame\": 4, \"raise\": \"LEVEL_CLEAR\"}\n"
                           "{\"frame\": 4, \"pointer\": [1, 1]}\n"
                           "{\"frame\": 5, \"key\": \"q\"}\n"
                           "{\"frame\": 5, \"pause\": true}\n"
                           "{\"frame\": 5, \"step\": 3}\n"
                           "{\"frame\": 5, \"timeScale\": 0.25}\n"
                           "{\"frame\": 6, \"call\": {\"object\": \"Canvas/Buttons\", \"component\": \"InGameUI\", "
                           "\"method\": \"OnClickRopePullerBtn\", \"arg\": \"Red\"}}\n"
                           "{\"frame\": 8, \"focus\": false}\n"
                           "{\"frame\": 9, \"release\": \"RedButton\"}\n",
                           "s.jsonl");
    // The dt line counts as an event too: 15 inputs and playback commands plus one dt make 16. The
    // header, the blank line and the two comments add nothing.
    EXPECT_EQ(s.Events().size(), 16u);
    EXPECT_EQ(s.LastFrame(), 9);
    // The header is optional, so this has to stop the test before the lines below dereference it.
    ASSERT_TRUE(s.Header());
    EXPECT_EQ(s.Header()->version, 1);
    EXPECT_EQ(*s.Header()->screen, (Vec2{1280, 720}));
    EXPECT_EQ(s.Header()->scene, "Start");
    EXPECT_EQ(*s.Header()->levelNumber, 2);
    ASSERT_TRUE(s.DtAt(2));
    EXPECT_FLOAT_EQ(*s.DtAt(2), 0.016f);
    // A dt belongs to its own frame only. Frame 3 follows the frame 2 line that set 0.016 and
    // still has no value of its own.
    EXPECT_FALSE(s.DtAt(3));
    auto at4 = s.EventsAt(4);
    // A fatal check, because at4[0] and at4[4] are indexed without a bounds check.
    ASSERT_EQ(at4.size(), 5u);
    EXPECT_EQ(at4[0]->kind, ScriptEvent::Kind::Click);  // file order within a frame
    EXPECT_EQ(at4[4]->kind, ScriptEvent::Kind::Pointer);
    auto at5 = s.EventsAt(5);
    ASSERT_EQ(at5.size(), 4u);
    // Index 0 is the key line, so the three playback commands of frame 5 sit at 1 to 3 in the
    // order they were written.
    EXPECT_TRUE(at5[1]->IsPlayback() && at5[1]->pause);
    EXPECT_EQ(at5[2]->steps, 3);
    EXPECT_FLOAT_EQ(at5[3]->timeScale, 0.25f);
    auto focus = s.EventsAt(8);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0]->kind, ScriptEvent::Kind::Focus);
    EXPECT_FALSE(focus[0]->focused);
    EXPECT_FALSE(focus[0]->IsPlayback());  // an input the game answers, not the engine's pause
    auto call = s.EventsAt(6);
    ASSERT_EQ(call.size(), 1u);
    EXPECT_EQ(call[0]->method, "OnClickRopePullerBtn");
    // The argument is kept as a JSON value, so it is compared with a JSON string and not with
    // plain text.
    EXPECT_EQ(*call[0]->arg, Json("Red"));
    // Recording writes lines that parse back to the same events and header.
    for (const ScriptEvent& e : s.Events()) {
        // Each event is parsed alone, as a one-line script without a header, so a field that
        // ToJson drops or misnames shows up against that event.
        InputScript again = InputScript::Parse(InputScript::ToJson(e).dump(), "again");
        EXPECT_EQ(InputScript::ToJson(again.Events()[0]), InputScript::ToJson(e));
    }
    InputScript again = InputScript::Parse(InputScript::HeaderJson(*s.Header()).dump(), "again");
    EXPECT_EQ(InputScript::HeaderJson(*again.Header()), InputScript::HeaderJson(*s.Header()));
    // The header may be left out, and the last line needs no newline at its end.
    EXPECT_FALSE(InputScript::Parse("{\"frame\": 1, \"key\": \"q\"}", "plain").Header());
}

TEST(InputScript, MalformedLinesNameTheirLine) {
    // The limit of 100 levels counts the enclosing objects as well. The 100 arrays alone would
    // just fit, but they sit inside the call object and the line's own object, which makes 102.
    std::string deepArg = R"({"frame": 1, "call": {"object": "A", "component": "B", "method": "C", "arg": )";
    deepArg.append(100, '[').append(100, ']').append("}}");
    struct Case {
        // Two huge numbers fail at different stages. 1e39 fits a double, so it parses and then
        // fails the range check; 1e309 is beyond the largest double, about 1.8e308, and is refused
        // as JSON.
        std::string text;
        const char* message;
    } cases[] = {
        {"{\"frame\": 1, \"key\": \"q\"}\nnot json\n", "x.jsonl:2: not valid JSON"},
        {"{\"key\": \"q\"}", "x.jsonl:1: missing \"frame\""},
        {"{\"frame\": -1, \"key\": \"q\"}", "x.jsonl:1: \"frame\" must be a whole number"},
        {"{\"frame\": 1, \"jump\": true}", "x.jsonl:1: unknown event \"jump\""},
        {"{\"frame\": 1, \"tap\": [1]}", "x.jsonl:1: tap must be [x, y]"},
        {"{\"frame\": 1, \"key\": \"q\", \"tap\": [1, 2]}", "x.jsonl:1: a line holds \"frame\" and exactly one event"},
        {"{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"pressed\", \"x\": 1, \"y\": 1}}",
         "x.jsonl:1: touch phase"},
        {"{\"frame\": 1, \"call\": {\"object\": \"A\"}}", "x.jsonl:1: call needs object, component and method"},
        {"{\"frame\": 1, \"dt\": 0}", "x.jsonl:1: dt must be between 0 and 1"},
        {"{\"frame\": 5, \"key\": \"q\"}\n# later\n{\"frame\": 4, \"key\": \"q\"}",
         "x.jsonl:3: frame 4 comes after frame 5: frames must not go back"},
        {"{\"frame\": 1, \"pause\": 1}", "x.jsonl:1: pause must be true or false"},
        {"{\"frame\": 1, \"focus\": \"no\"}", "x.jsonl:1: focus must be true or false"},
        {"{\"frame\": 1, \"step\": 0}", "x.jsonl:1: step must be a whole number of frames"},
        {"{\"frame\": 1, \"timeScale\": 11}", "x.jsonl:1: timeScale must be between 0 and 10"},
        {"{\"frame\": 1, \"key\": \"q\"}\n{\"header\": {\"version\": 1}}", "x.jsonl:2: the header must come before"},
        {"{\"header\": {\"screen\": [720, 1280]}}", "x.jsonl:1: header needs a version"},
        {"{\"header\": {\"version\": 1, \"size\": 2}}", "x.jsonl:1: unknown header key \"size\""},
        {"{\"header\": {\"version\": 1, \"screen\": [720.5, 1280]}}", "x.jsonl:1: header screen must be whole"},
        {"{\"header\": {\"version\": 1}, \"frame\": 0}", "x.jsonl:1: a header line holds only"},
        {"{\"frame\": 1, \"tap\": [1e39, 0]}", "x.jsonl:1: tap must be a number from -1000000 to 1000000, got 1e+39"},
        {"{\"frame\": 1, \"tapWorld\": [0, 0, -2e6]}", "x.jsonl:1: tapWorld must be a number from -1000000"},
        {"\n{\"frame\": 1, \"tap\": [1e309, 0]}", "x.jsonl:2: not valid JSON (the number 1e309 is out of range)"},
        {"{\"frame\": 1, \"axis\": [0, 1.5]}", "x.jsonl:1: axis must be a number from -1 to 1"},
        {deepArg, "x.jsonl:1: not valid JSON (arrays and objects nest more than 100 deep)"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::Parse(c.text, "x.jsonl");
            // Reached only when Parse accepts the bad text. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            // The expected text is only part of the message, so wording after it can change
            // without breaking the case.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, HeldKeysAndDragsParseAndRoundTrip) {
    InputScript s = InputScript::Parse(R"({"frame": 2, "keyDown": "w"}
{"frame": 3, "drag": {"points": [[10, 20], [30, 40], [50, 20]], "frames": 12}}
{"frame": 4, "dragWorld": {"points": [[0, 0, 12]], "frames": 1}}
{"frame": 9, "keyUp": "w"}
)",
                                       "s.jsonl");
    ASSERT_EQ(s.Events().size(), 4u);
    EXPECT_EQ(s.EventsAt(2)[0]->kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(s.EventsAt(9)[0]->kind, ScriptEvent::Kind::KeyUp);
    // The list EventsAt returns is gone after this statement, so the reference relies on the event
    // itself living on in s.
    const ScriptEvent& drag = *s.EventsAt(3)[0];
    EXPECT_EQ(drag.kind, ScriptEvent::Kind::Drag);
    EXPECT_EQ(drag.frames, 12);
    // Screen points and world points share one Vec3 list, and a screen point gets z = 0: [10, 20]
    // becomes {10, 20, 0}. The extra parentheses stop the macro from splitting its arguments at
    // the commas in the braces.
    EXPECT_EQ(drag.points, (std::vector<Vec3>{{10, 20, 0}, {30, 40, 0}, {50, 20, 0}}));
    // One point over one frame is the smallest drag accepted; an empty list and 0 frames are both
    // refused below.
    EXPECT_EQ(s.EventsAt(4)[0]->points, (std::vector<Vec3>{{0, 0, 12}}));
    for (const ScriptEvent& e : s.Events()) {
        InputScript again = InputScript::Parse(InputScript::ToJson(e).dump(), "again");
        EXPECT_EQ(InputScript::ToJson(again.Events()[0]), InputScript::ToJson(e));
    }
    // The number of coordinates has to match the kind: drag refuses three and dragWorld refuses
    // two. An unknown key such as speed gives the same message as a drag of the wrong shape.
    const char* malformed[][2] = {
        {R"({"frame": 1, "keyDown": ""})", "keyDown must be a non-empty string"},
        {R"({"frame": 1, "drag": [[1, 2]]})", "drag must be {\"points\""},
        {R"({"frame": 1, "drag": {"points": [], "frames": 3}})", "drag points must be a list of 1 to"},
        {R"({"frame": 1, "drag": {"points": [[1, 2, 3]], "frames": 3}})", "got the point [1,2,3]"},
        {R"({"frame": 1, "dragWorld": {"points": [[1, 2]], "frames": 3}})", "got the point [1,2]"},
        {R"({"frame": 1, "drag": {"points": [[1, 2]], "frames": 0}})", "drag frames must be a whole number from 1"},
        {R"({"frame": 1, "drag": {"points": [[1, 2]], "frames": 3, "speed": 1}})", "drag must be {\"points\""},
    };
    for (auto& [text, message] : malformed) {
        try {
            InputScript::Parse(text, "x.jsonl");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Only a regular file is a script: a folder, /dev/null or a FIFO would read as an empty script
// (or block forever) and run as if nothing were wrong.
TEST(InputScript, LoadTakesOnlyARegularFile) {
    TempDir dir;
    const std::string fifo = dir.File("fifo.jsonl");
    // Opening a FIFO for reading normally waits for a writer, and none comes here. If Load did
    // that, the test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // These messages carry no line number, since no line has been read. A missing file has its own
    // message, so it isn't mistaken for a path of the wrong type.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {dir.Path(), "is a folder, not a file"},
        {"/dev/null", "/dev/null: is not a regular file"},
        {fifo, "fifo.jsonl: is not a regular file"},
        {dir.File("missing.jsonl"), "missing.jsonl: cannot open the file"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::Load(c.path);
            ADD_FAILURE() << "loaded " << c.path;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
