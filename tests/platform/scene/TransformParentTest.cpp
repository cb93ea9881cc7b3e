#include <gtest/gtest.h>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/support/TestEngine.h"

namespace {
// Records the world position its object has when the parent changes.
class ParentWatcher : public Component {
public:
    static void Reflect(TypeBuilder<ParentWatcher>&) {}
    Vec3 seen;
    int calls = 0;

protected:
    void OnParentChanged() override {
        seen = GetTransform().Position();
        ++calls;
    }
};
REGISTER_COMPONENT(ParentWatcher)
}  // namespace

// A component that reacts to re-parenting (a rope joining its solver) must see the world pose
// the object keeps, not its old local pose under the new parent.
TEST(TransformParent, HookSeesTheKeptWorldPose) {
    TestEngine t;
    Scene& scene = t.Load(R"({"objects": []})");
    SceneObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = scene.CreateObject("Child");
    child.GetTransform().SetPosition({1, 2, 3});
    auto* w = child.AddComponent<ParentWatcher>();

    child.GetTransform().SetParent(&parent.GetTransform());

    EXPECT_EQ(w->calls, 1);
    for (Vec3 p : {w->seen, child.GetTransform().Position()}) {
        EXPECT_NEAR(p.x, 1, 1e-5f);
        EXPECT_NEAR(p.y, 2, 1e-5f);
        EXPECT_NEAR(p.z, 3, 1e-5f);
    }
}
