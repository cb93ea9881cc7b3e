// PathMovement: stops as offsets from the starting position, speed, waits, the three cycles,
// easing within a leg, keepHeight, SetPath restarting, and the level file's side.
#include <gtest/gtest.h>

#include "platform/anim/PathMovement.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateDump.h"
#include "tests/support/TestEngine.h"

namespace {
// A mover standing at (10, 0, 0): the path's stops lie at x 10 + offset.
PathMovement& Mover(TestEngine& t, const std::string& fields) {
    Scene& scene = t.Load(R"({"objects": [{"name": "Mover", "position": [10, 0, 0], "components": [
        {"type": "PathMovement", "speed": 2)" +
                          (fields.empty() ? "" : ", " + fields) + "}]}]}");
    return *scene.FindFirst<PathMovement>();
}
Vec3 At(PathMovement& m) { return m.GetTransform().Position(); }
void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}
}  // namespace

// Three stops 4 units apart at 2 units/s: a leg takes 2 s; the middle stop waits 1 s.
TEST(PathMovement, TravelsItsStopsAtItsSpeedAndCyclesOnceLoopOrPingPong) {
    const std::string path = R"("path": [[4, 0, 0], {"position": [4, 0, 4], "waitTime": 1}, [0, 0, 4]])";
    struct Case {
        const char* cycle;
        float seconds;
        Vec3 offset;  // from the start at (10, 0, 0)
        bool moving;
        int32_t index;
    } cases[] = {
        {"Once", 1.0f, {2, 0, 0}, true, 0},
        {"Once", 3.0f, {4, 0, 2}, true, 1},
        {"Once", 4.5f, {4, 0, 4}, true, 1},  // waiting at the middle stop
        {"Once", 7.5f, {0, 0, 4}, false, 2},
        {"Loop", 8.0f, {1.41421f, 0, 2.58579f}, true, 0},  // from the last stop back to the first
        {"PingPong", 8.0f, {2, 0, 4}, true, 1},            // turned round at the last stop
        {"PingPong", 9.5f, {4, 0, 4}, true, 1},            // waits again on the way back
        {"PingPong", 11.0f, {4, 0, 2}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cycle) + " after " + std::to_string(c.seconds) + " s");
        TestEngine t;
        PathMovement& m = Mover(t, path + R"(, "cycle": ")" + c.cycle + "\"");
        t.RunFrames(static_cast<int>(c.seconds * 50.0f + 0.5f), 0.02f);
        ExpectNear(At(m), Vec3{10, 0, 0} + c.offset);
        EXPECT_EQ(m.isMoving, c.moving);
        EXPECT_EQ(m.currentIndex, c.index);
    }
}

TEST(PathMovement, EasingShapesALegKeepHeightStaysLevelAndSetPathRestartsFromTheFirstStop) {
    {
        TestEngine t;
        PathMovement& m = Mover(t, R"("path": [[4, 0, 0]], "ease": "InQuad")");
        t.RunFrames(50, 0.02f);  // halfway through the 2 s leg: a quarter of the way
        ExpectNear(At(m), {11, 0, 0});
    }
    {
        TestEngine t;
        PathMovement& m = Mover(t, R"("path": [[0, 5, 4]], "keepHeight": true)");
        t.RunFrames(150, 0.02f);
        ExpectNear(At(m), {10, 0, 4});
    }
    TestEngine t;
    PathMovement& m = Mover(t, R"("path": [[4, 0, 0]])");
    t.RunFrames(50, 0.02f);  // 1 s: at (12, 0, 0)
    m.SetPath({{{0, 0, 2}, 0}, {{0, 0, 6}, 0}});
    EXPECT_TRUE(m.isMoving);
    EXPECT_EQ(m.currentIndex, 0);
    t.RunFrames(50, 0.02f);  // from (12, 0, 0) towards the start + (0, 0, 2), 2.83 units away
    Vec3 toFirst = Vec3{10, 0, 2} - Vec3{12, 0, 0};
    ExpectNear(At(m), Vec3{12, 0, 0} + toFirst.Normalized() * 2.0f);
    t.RunFrames(200, 0.02f);
    ExpectNear(At(m), {10, 0, 6});  // offsets from where it started, not from where it was
    EXPECT_FALSE(m.isMoving);
}

TEST(PathMovement, StopsThatTakeNoTimeDontHangTheFrameAndAStillMoverStaysPut) {
    TestEngine t;
    PathMovement& m = Mover(t, R"("path": [[0, 0, 0], [0, 0, 0]], "cycle": "Loop")");
    t.RunFrames(3);
    ExpectNear(At(m), {10, 0, 0});
    m.speed = 0;
    m.SetPath({{{5, 0, 0}, 0}});
    t.RunFrames(3);
    ExpectNear(At(m), {10, 0, 0});
}

TEST(PathMovement, LevelFilesSetAndDumpItsFieldsAndBadStopsAreNamed) {
    TestEngine t;
    PathMovement& m = Mover(t, R"("path": [{"position": [1, 2, 3], "waitTime": 0.5}], "cycle": "PingPong")");
    t.RunFrame();
    Json dump = DumpObject(m.Object())["components"][0];
    EXPECT_EQ(dump["cycle"], "PingPong");
    EXPECT_EQ(dump["path"][0]["waitTime"], 0.5);
    EXPECT_EQ(dump["origin"], Json::parse("[10.0, 0.0, 0.0]"));
    struct Case {
        const char* fields;
        const char* message;
    } bad[] = {
        {R"("path": [{"position": [1, 2, 3], "waitTime": -1}])", "/path/0/waitTime: expected 0 or more seconds"},
        {R"("path": [{"place": [1, 2, 3]}])", "/path/0/place: unknown path element key"},
        {R"("path": [[1, 2]])", "/path/0: expected [x, y, z]"},
        {R"("cycle": "Bounce")", "/cycle: expected one of Once Loop PingPong"},
        {R"("speed": -1)", "/speed: expected 0 or more units per second"},
    };
    for (const Case& c : bad) {
        TestEngine other;
        try {
            Mover(other, c.fields);
            ADD_FAILURE() << "accepted: " << c.fields;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
