#include <gtest/gtest.h>

#include "platform/input/InputScript.h"

TEST(InputScript, ParsesEveryEventKindInFrameOrder) {
    InputScript s =
        InputScript::Parse("{\"frame\": 5, \"key\": \"q\"}\n"
                           "\n"
                           "{\"frame\": 2, \"dt\": 0.016}\n"
                           "{\"frame\": 2, \"tap\": [360, 400]}\n"
                           "{\"frame\": 3, \"touch\": {\"id\": 0, \"phase\": \"moved\", \"x\": 1, \"y\": 2}}\n"
                           "{\"frame\": 3, \"tapWorld\": [0, 0, 12]}\n"
                           "{\"frame\": 4, \"click\": \"StartButton\"}\n"
                           "{\"frame\": 4, \"press\": \"RedButton\"}\n"
                           "{\"frame\": 9, \"release\": \"RedButton\"}\n"
                           "{\"frame\": 4, \"axis\": [0.5, 1]}\n"
                           "{\"frame\": 4, \"raise\": \"LEVEL_CLEAR\"}\n"
                           "{\"frame\": 4, \"pointer\": [1, 1]}\n"
                           "{\"frame\": 6, \"call\": {\"object\": \"Canvas/Buttons\", \"component\": \"InGameUI\", "
                           "\"method\": \"OnClickRopePullerBtn\", \"arg\": \"Red\"}}\n",
                           "s.jsonl");
    EXPECT_EQ(s.Events().size(), 12u);
    EXPECT_EQ(s.LastFrame(), 9);
    ASSERT_TRUE(s.DtAt(2));
    EXPECT_FLOAT_EQ(*s.DtAt(2), 0.016f);
    EXPECT_FALSE(s.DtAt(3));
    auto at4 = s.EventsAt(4);
    ASSERT_EQ(at4.size(), 5u);
    EXPECT_EQ(at4[0]->kind, ScriptEvent::Kind::Click);  // file order within a frame
    EXPECT_EQ(at4[4]->kind, ScriptEvent::Kind::Pointer);
    auto call = s.EventsAt(6);
    ASSERT_EQ(call.size(), 1u);
    EXPECT_EQ(call[0]->method, "OnClickRopePullerBtn");
    EXPECT_EQ(*call[0]->arg, Json("Red"));
    // Recording writes lines that parse back to the same events.
    for (const ScriptEvent& e : s.Events()) {
        InputScript again = InputScript::Parse(InputScript::ToJson(e).dump(), "again");
        EXPECT_EQ(InputScript::ToJson(again.Events()[0]), InputScript::ToJson(e));
    }
}

TEST(InputScript, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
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
    };
    for (const Case& c : cases) {
        try {
            InputScript::Parse(c.text, "x.jsonl");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
