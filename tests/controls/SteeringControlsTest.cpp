// Drawing a path and following it (PathDraw, PathMover), and steering with the controller's
// direction (PlayerInControl).
#include <gtest/gtest.h>

#include <vector>

#include "app/ScriptTargets.h"
#include "controls/PathDraw.h"
#include "controls/PlayerInControl.h"
#include "platform/anim/PathMovement.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TouchScript.h"

using VORLA_CONTROLS::PathDraw;
using VORLA_CONTROLS::PlayerInControl;

namespace {
// A camera straight above a 40 x 40 ground whose top is at y = 0; a cart with a PathMover (and
// `cartExtra` components), and `extraObjects`.
std::string SteeringScene(Vec3 cartAt, const std::string& cartExtra = "", const std::string& extraObjects = "") {
    return R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 40, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
  {"name": "Pen", "components": [{"type": "LineRenderer"}, {"type": "PathDraw"}]},
  {"name": "Cart", "position": [)" +
           std::to_string(cartAt.x) + ", " + std::to_string(cartAt.y) + ", " + std::to_string(cartAt.z) +
           R"(], "components": [{"type": "PathMovement", "speed": 30}, {"type": "PathMover"})" + cartExtra + "]}" +
           extraObjects + "]}";
}

struct Steering {
    TestEngine t;
    TouchScript touches{t};
    PathDraw* draw = nullptr;

    explicit Steering(Vec3 cartAt = {}, const std::string& cartExtra = "", const std::string& extraObjects = "") {
        t.Load(SteeringScene(cartAt, cartExtra, extraObjects));
        t.RunFrame();
        draw = t.scene().FindFirst<PathDraw>();
    }
    Vec2 Screen(Vec3 world) { return *WorldToScreenForScript(t.scene(), world); }
    // A finger down at the first point, one point a frame, lifted at the last.
    void Draw(const std::vector<Vec3>& along) {
        for (size_t i = 0; i < along.size(); ++i) {
            Vec2 p = Screen(along[i]);
            touches.At(static_cast<int64_t>(i), [=](InputState& in) {
                if (i == 0) in.TouchBegan(0, p);
                else in.TouchMoved(0, p);
            });
        }
        Vec2 last = Screen(along.back());
        touches.At(static_cast<int64_t>(along.size()), [=](InputState& in) { in.TouchEnded(0, last); });
        t.RunFrames(static_cast<int>(along.size()) + 1);
    }
    void ExpectPoints(const std::vector<float>& xs) {
        ASSERT_EQ(draw->points.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(draw->points[i].x, xs[i], 1e-3f);
            EXPECT_NEAR(draw->points[i].y, 0.0f, 1e-3f);
        }
    }
};

std::vector<Vec3> AlongX(float from, float to, float step) {
    std::vector<Vec3> out;
    for (float x = from; x <= to + 1e-4f; x += step) out.push_back({x, 0, 5});
    return out;
}
}  // namespace

TEST(PathDraw, TakesTheFirstPointAlwaysAndLaterOnesOnlyBeyondOneUnit) {
    Steering s;
    std::vector<const std::vector<Vec3>*> announced;
    s.draw->onNewPathCreated.Subscribe(
        PathDraw::NewPathCreated::FromFunction([&](const std::vector<Vec3>& path) { announced.push_back(&path); }));
    struct Case {
        const char* what;
        std::vector<Vec3> finger;
        std::vector<float> points;  // x of the recorded points
    } cases[] = {
        {"half-unit steps: exactly 1.0 is not beyond", AlongX(0, 3, 0.5f), {0, 1.5f, 3}},
        {"a still finger adds nothing after its first point", {{2, 0, 5}, {2, 0, 5}, {2, 0, 5}}, {2}},
        {"a single point is announced too, and a new press cleared the last path", {{-4, 0, 5}}, {-4}},
        {"a press that hits nothing announces an empty path", {{300, 0, 300}, {301, 0, 300}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        announced.clear();
        s.Draw(c.finger);
        s.ExpectPoints(c.points);
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0], &s.draw->points);  // the list itself, not a copy
    }
    // The line shows the last path that had points, until the next point comes.
    const LineRenderer* line = s.t.scene().FindFirst<LineRenderer>();
    EXPECT_EQ(line->PositionCount(), 1);
    EXPECT_NEAR(line->GetPosition(0).x, -4.0f, 1e-3f);
}

TEST(PathMover, TheCartFollowsTheDrawnLineShiftedByWhereItStarted) {
    for (Vec3 start : {Vec3{0, 0, 0}, Vec3{5, 0, -3}}) {
        SCOPED_TRACE(start.x);
        Steering s(start);
        s.Draw(AlongX(0, 6, 1.5f));  // points at x 0, 1.5, 3, 4.5, 6 on z = 5
        s.t.RunFrames(60);
        Vec3 at = s.t.scene().FindObject("Cart")->GetTransform().Position();
        EXPECT_NEAR(at.x, start.x + 6.0f, 1e-3f);
        EXPECT_NEAR(at.z, start.z + 5.0f, 1e-3f);
        EXPECT_FALSE(s.t.scene().FindFirst<PathMovement>()->isMoving);
    }
}

TEST(PlayerInControl, MovesAlongItsOwnAxesAndClampsTheWorldDepth) {
    struct Case {
        const char* what;
        float heading;
        std::vector<const char*> keys;
        Vec2 stick;
        Vec3 after;  // after 1 s at 4 units/s from the origin, z kept within [-2, 3]
    } cases[] = {
        {"forward is +z unturned", 0, {"w"}, {}, {0, 0, 3}},
        {"right, and back to the near bound", 0, {"d", "s"}, {}, {4, 0, -2}},
        {"turned right: forward is +x", 90, {"up"}, {}, {4, 0, 0}},
        {"turned right: its right is -z, clamped on the world z", 90, {"right"}, {}, {0, 0, -2}},
        {"a deflected stick instead of the keys, half way", 0, {"w"}, {-0.5f, 0}, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        t.Load(R"({"objects": [{"name": "Cart", "rotation": [0, )" + std::to_string(c.heading) +
               R"(, 0], "components": [{"type": "PlayerInControl", "speed": 4, "minZ": -2, "maxZ": 3}]}]})");
        for (const char* k : c.keys) t.engine().Input().KeyDown(k);
        t.engine().Input().SetStick(c.stick);
        t.RunFrames(50, 0.02f);
        Vec3 at = t.scene().FindObject("Cart")->GetTransform().Position();
        EXPECT_NEAR(at.x, c.after.x, 1e-3f);
        EXPECT_NEAR(at.y, c.after.y, 1e-3f);
        EXPECT_NEAR(at.z, c.after.z, 1e-3f);
    }
}

TEST(Walls, ADrawnRoadEndsAtTheWallAndSteeringSlidesAlongIt) {
    // A 2 x 2 cart riding 0.4 above the ground, a wall whose near face is at z = 9.5 from x -5 to
    // 5, and a free dynamic crate in the way that the cart may push.
    const std::string cart = R"(, {"type": "Rigidbody", "isKinematic": true},
        {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [2, 1, 2]})";
    const std::string objects = R"(,
        {"name": "Wall", "position": [0, 1.5, 10], "scale": [10, 3, 1], "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "position": [14, 0.5, 4], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
    struct Case {
        const char* what;
        float x;      // the road runs along z at this x, from z 0 to 16
        float stopZ;  // where the cart's origin ends
    } cases[] = {
        {"through the wall: up against its face", 0, 8.5f},
        {"clipping the wall's end with the cart's side", 5.5f, 8.5f},
        {"beside the wall: the whole road", 8, 16},
        {"through a crate, which is no wall", 14, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Steering s({c.x, 0, 0}, cart, objects);
        s.t.scene().FindFirst<PathMovement>()->keepHeight = true;
        std::vector<Vec3> road;
        for (float z = 0; z <= 16; z += 2) road.push_back({0, 0, z});  // offsets from where the cart stands
        s.Draw(road);
        s.t.RunFrames(120);
        Vec3 at = s.t.scene().FindObject("Cart")->GetTransform().Position();
        EXPECT_NEAR(at.z, c.stopZ, 0.06f);
        EXPECT_NEAR(at.x, c.x, 1e-3f);
    }

    // Steered diagonally into the wall from x = -14, the cart meets it at x = -5.5 and keeps
    // going along it.
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Cart", "position": [-14, 0, 0], "components": [{"type": "PlayerInControl",
        "speed": 10, "minZ": -20, "maxZ": 20})" +
           cart + "]}" + objects + "]}");
    t.engine().Input().KeyDown("w");
    t.engine().Input().KeyDown("d");
    t.RunFrames(95, 0.02f);  // 19 units along each axis asked for
    Vec3 at = t.scene().FindObject("Cart")->GetTransform().Position();
    EXPECT_NEAR(at.z, 8.5f, 0.06f);
    EXPECT_NEAR(at.x, 5.0f, 1e-3f);
}
