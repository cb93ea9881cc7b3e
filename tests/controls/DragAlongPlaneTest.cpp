// Dragging an object across the drag plane: follows the pointer while the game is active, swaps
// the layers of object and plane, and finds the plane by its name.
#include <gtest/gtest.h>

#include "app/ScriptTargets.h"
#include "common/GameStateManager.h"
#include "controls/DragAlongPlane.h"
#include "platform/scene/Scene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TouchScript.h"

using VORLA_COMMON::GameStateManager;
using VORLA_CONTROLS::DragAlongPlane;

namespace {
// Seen from straight above: the handle stands on a glass sheet (top at y 1.05) over the ground.
// `plane` names the sheet the handle swaps layers with; `camHeight` sets how far the camera is.
std::string DragScene(const char* planeName = "DragPlane", float camHeight = 40, int handleLayer = 0) {
    return std::string(R"({"objects": [
  {"name": "Managers", "components": [{"type": "EventManager"}, {"type": "GameStateManager", "gameState": "GAME_ACTIVE"}]},
  {"name": "Cam", "tag": "MainCamera", "position": [0, )") +
           std::to_string(camHeight) + R"(, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "farClipPlane": 5000}]},
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
  {"id": "plane", "name": ")" +
           planeName +
           R"(", "layer": 2, "position": [0, 1, 0], "scale": [30, 0.1, 30],
   "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Handle", "layer": )" +
           std::to_string(handleLayer) + R"(, "position": [0, 1.5, -6],
   "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
                  {"type": "DragAlongPlane", "dragPlane": {"ref": "plane"}, "DefaultLayer": 0, "IgnoreRaycastLayer": 2}]}]})";
}

struct Drag {
    TestEngine t;
    TouchScript touches{t};
    explicit Drag(const std::string& scene) {
        t.Load(scene);
        t.RunFrame();
    }
    DragAlongPlane& Dragger() { return *DragAlongPlane::Instance.Get(); }
    SceneObject& Handle() { return *t.scene().FindObject("Handle"); }
    int PlaneLayer() { return Dragger().dragPlane->Layer(); }
    Vec2 Screen(Vec3 p) { return *WorldToScreenForScript(t.scene(), p); }
    void Press(Vec3 at) {
        Vec2 p = Screen(at);
        touches.At(0, [=](InputState& in) { in.TouchBegan(0, p); });
        t.RunFrame();
    }
    void MoveTo(Vec3 at) {
        Vec2 p = Screen(at);
        touches.At(0, [=](InputState& in) { in.TouchMoved(0, p); });
        t.RunFrame();
    }
    void Release() {
        touches.At(0, [](InputState& in) { in.TouchEnded(0, in.PointerPosition()); });
        t.RunFrame();
    }
    void SetState(VORLA_COMMON::GAME_STATE s) { GameStateManager::Instance.Get()->gameState = s; }
    void ExpectAt(float x, float z) {
        Vec3 p = Handle().GetTransform().Position();
        EXPECT_NEAR(p.x, x, 1e-3f);
        EXPECT_NEAR(p.y, 1.05f, 1e-3f);
        EXPECT_NEAR(p.z, z, 1e-3f);
    }
};
}  // namespace

TEST(DragAlongPlane, FollowsThePointerFromPressToReleaseOnThePlaneWithTheLayersSwapped) {
    Drag d(DragScene());
    d.Press({0.3f, 1.05f, -6.2f});  // off the handle's centre: the grab offset isn't kept
    EXPECT_TRUE(d.Dragger().FollowingCursor);
    EXPECT_EQ(d.Handle().Layer(), 2);
    EXPECT_EQ(d.PlaneLayer(), 0);
    d.ExpectAt(0.3f, -6.2f);
    d.MoveTo({5, 1.05f, 3});
    d.ExpectAt(5, 3);
    d.Release();
    EXPECT_FALSE(d.Dragger().FollowingCursor);
    EXPECT_EQ(d.Handle().Layer(), 0);
    EXPECT_EQ(d.PlaneLayer(), 2);
    d.MoveTo({8, 1.05f, 8});  // a finger moving without a drag moves nothing
    d.ExpectAt(5, 3);
}

TEST(DragAlongPlane, PressAndReleaseCountOnlyDuringPlayStopDraggingAlways) {
    {
        Drag d(DragScene());
        d.SetState(VORLA_COMMON::TITLE);
        d.Press({0, 1.05f, -6});
        EXPECT_FALSE(d.Dragger().FollowingCursor);
        EXPECT_EQ(d.Handle().Layer(), 0);
    }
    Drag d(DragScene());
    d.Press({0, 1.05f, -6});
    d.SetState(VORLA_COMMON::LEVEL_CLEAR);
    d.MoveTo({4, 1.05f, 0});  // the drag is on but the object holds still
    d.Release();
    EXPECT_TRUE(d.Dragger().FollowingCursor);
    EXPECT_EQ(d.Handle().Layer(), 2);
    d.ExpectAt(0, -6);
    d.Dragger().StopDragging();
    EXPECT_FALSE(d.Dragger().FollowingCursor);
    EXPECT_EQ(d.Handle().Layer(), 0);
    EXPECT_EQ(d.PlaneLayer(), 2);

    // With no drag on, StopDragging still sets both layers.
    Drag idle(DragScene("DragPlane", 40, 5));
    idle.t.scene().FindObject("DragPlane")->SetLayer(0);
    idle.Dragger().StopDragging();
    EXPECT_EQ(idle.Handle().Layer(), 0);
    EXPECT_EQ(idle.PlaneLayer(), 2);
}

TEST(DragAlongPlane, OnlyAnObjectNamedDragPlaneWithin1000UnitsServes) {
    struct Case {
        const char* what;
        const char* planeName;
        float camHeight;
        bool follows;
    } cases[] = {
        {"the plane by its name", "DragPlane", 40, true},
        {"a plane of another name is no drag plane", "Glass", 40, false},
        {"a plane point farther than 1000 units is out of reach", "DragPlane", 1100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag d(DragScene(c.planeName, c.camHeight));
        d.Press({0, 1.05f, -6});
        ASSERT_TRUE(d.Dragger().FollowingCursor);
        d.MoveTo({4, 1.05f, 0});
        Vec3 p = d.Handle().GetTransform().Position();
        EXPECT_EQ(std::abs(p.x - 4.0f) < 1e-3f, c.follows) << p.x;
    }
}
