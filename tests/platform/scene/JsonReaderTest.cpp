#include <gtest/gtest.h>

#include "platform/scene/JsonReader.h"

namespace {
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}
}  // namespace

// What the reader refuses, each with the place reading stopped.
TEST(JsonReader, RefusalsNameTheirPosition) {
    struct Case {
        std::string text;
        const char* message;
        const char* position;
    } cases[] = {
        {Nested(101), "arrays and objects nest more than 100 deep", "line 1, column 101"},
        {"{\"a\": [0,\n  {\"b\": " + Nested(100) + "}]}", "nest more than 100 deep", "line 2, column 106"},
        {"{\"x\": 1e309}", "the number 1e309 is out of range", "line 1, column 7"},
        {"[\n -1e400]", "the number -1e400 is out of range", "line 2, column 2"},
        {"{\"a\": 1,\n \"b\": ]}", "syntax error", "line 2, column 7"},
        {"", "syntax error", "line 1, column 1"},
    };
    for (const Case& c : cases) {
        Json out;
        auto error = JsonReader::Parse(c.text, out);
        ASSERT_TRUE(error) << c.text.substr(0, 40);
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
        EXPECT_NE(JsonReader::Position(c.text, error->offset).find(c.position), std::string::npos)
            << JsonReader::Position(c.text, error->offset) << " for " << error->message;
        EXPECT_TRUE(out.is_null());
    }
}

// Up to the limit everything reads as the default parser reads it: order kept, a repeated key's
// last value in the first one's place, in small and large objects alike.
TEST(JsonReader, ReadsWhatTheDefaultParserReads) {
    Json out;
    ASSERT_FALSE(JsonReader::Parse(Nested(100), out));
    std::string text = "{\"z\": 1, \"a\": [true, null, \"s\", -2, 18446744073709551615, 0.5], \"z\": 3";
    for (int i = 0; i < 40; ++i) text += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
    text += ", \"k3\": {\"again\": 1}}";
    ASSERT_FALSE(JsonReader::Parse(text, out));
    EXPECT_EQ(out, Json::parse(text));
    EXPECT_EQ(out.begin().key(), "z");
    EXPECT_EQ(out["z"], 3);
    EXPECT_EQ(out["k3"], Json({{"again", 1}}));
    EXPECT_EQ(out.size(), 42u);
}
