#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIFade.h"
#include "tests/support/TestEngine.h"

namespace {
class TweenDone : public Component {
public:
    static void Reflect(TypeBuilder<TweenDone>&) {}
    void Done() { ++calls; }
    int calls = 0;
};
}  // namespace
REGISTER_COMPONENT(TweenDone)

namespace {
constexpr float kDt = 1.0f / 60.0f;

struct Fixture {
    TestEngine t;
    Scene& scene;
    SceneObject& obj;
    TweenDone& done;
    Fixture()
        : scene(t.Load(R"({ "objects": [ { "name": "O", "scale": [2, 2, 2], "components": [ { "type": "TweenDone" } ] },
                                        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
                                          { "name": "L", "components": [ { "type": "TextLabel", "color": [1, 1, 1, 0.8] } ] } ] } ] })")),
          obj(*scene.FindObject("O")),
          done(*obj.GetComponent<TweenDone>()) {}
};
}  // namespace

// A yoyo of 10 half-second legs: out to the target on even legs, back on odd legs, ending after
// exactly 5 s at the start value, then one callback.
TEST(Tween, YoyoScaleReturnsToStartAndCallsBackOnce) {
    Fixture f;
    Tween::ScaleTo(f.obj, {1, 1, 1}, 0.5f)
        .SetLoops(10, LoopType::Yoyo)
        .OnComplete(Callback::Bind<&TweenDone::Done>(&f.done));
    struct Probe {
        int frame;
        float scale;
    } probes[] = {
        {30, 1.0f},   // end of leg 1: at the target
        {60, 2.0f},   // end of leg 2: back
        {15, 1.25f},  // halfway through leg 1 with OutQuad: 2 - 0.75
        {45, 1.25f},  // halfway back (the reversed leg)
        {299, -1},    // not yet done
        {300, 2.0f},  // done, at the start
        {360, 2.0f},  // and it stays there
    };
    int frame = 0;
    std::sort(std::begin(probes), std::end(probes), [](const Probe& a, const Probe& b) { return a.frame < b.frame; });
    for (const Probe& p : probes) {
        f.t.RunFrames(p.frame - frame, kDt);
        frame = p.frame;
        if (p.scale >= 0) {
            EXPECT_NEAR(f.obj.GetTransform().LocalScale().x, p.scale, 1e-4f) << "frame " << p.frame;
        }
        EXPECT_EQ(f.done.calls, p.frame >= 300 ? 1 : 0) << "frame " << p.frame;
    }
    EXPECT_EQ(f.obj.GetTransform().LocalScale(), Vec3(2, 2, 2));  // exactly the start value
}

TEST(Tween, FadeAndLinearMoveFollowGameTime) {
    Fixture f;
    auto* label = f.scene.FindObject("L")->GetComponent<TextLabel>();
    FadeText(*label, 0.0f, 2.0f).SetEase(Ease::Linear);
    Tween::MoveTo(f.obj, {10, 0, 0}, 2.0f).SetEase(Ease::Linear);
    f.t.engine().Time().timeScale = 0.5f;  // a second of game time takes two of real time
    f.t.RunFrames(60, kDt);
    EXPECT_NEAR(label->color.a, 0.6f, 1e-4f);
    EXPECT_NEAR(f.obj.GetTransform().Position().x, 2.5f, 1e-4f);
    f.t.engine().Time().timeScale = 1.0f;
    f.t.RunFrames(90, kDt);
    EXPECT_EQ(label->color.a, 0.0f);
    EXPECT_EQ(f.obj.GetTransform().Position(), Vec3(10, 0, 0));
}

// A tween dies with its target, without calling back; a killed tween stops where it is.
TEST(Tween, DiesWithItsTargetOrWhenKilled) {
    Fixture f;
    auto* label = f.scene.FindObject("L")->GetComponent<TextLabel>();
    TweenHandle fade = FadeText(*label, 0.0f, 1.0f).OnComplete(Callback::Bind<&TweenDone::Done>(&f.done));
    TweenHandle grow = Tween::ScaleTo(f.obj, {4, 4, 4}, 1.0f);
    f.t.RunFrames(10, kDt);
    Vec3 scaleAtKill = f.obj.GetTransform().LocalScale();
    grow.Kill();
    f.scene.Destroy(label->Object());
    f.t.RunFrames(120, kDt);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(grow.IsActive());
    EXPECT_EQ(f.done.calls, 0);
    EXPECT_EQ(f.obj.GetTransform().LocalScale(), scaleAtKill);
    EXPECT_EQ(f.scene.System<TweenSystem>().ActiveCount(), 0u);
}
