#pragma once
// LessonSteps: a level that introduces several controls teaches them one at a time. From the
// start tap it shows the first step's prompt and pulses that step's button; the step's action
// (a rope button pressed or released, the cut, the reel) moves on to the next step, and after
// the last one the prompt clears. `hideAtStart` takes widgets the level has no use for (a
// counter of pullers in a level with none to place) off the screen.
//
// Actions are written "press Red", "release Green", "cut" or "reel" (colours as the rope
// buttons name them).
#include <string>
#include <vector>

#include "gameplay/RopePullerColor.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

class TextLabel;

class LessonSteps : public Component {
public:
    static void Reflect(TypeBuilder<LessonSteps>& type);

    Ref<TextLabel> prompt;
    std::vector<std::string> texts;            // one prompt a step
    std::vector<Ref<SceneObject>> highlights;  // the button each step pulses (may be empty)
    std::vector<std::string> actions;          // what moves each step on
    std::vector<Ref<SceneObject>> hideAtStart;
    float pulse = 0.12f;  // how much the highlighted button swells
    int32_t step = -1;    // the step shown (-1: not started; texts.size(): done)

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Started();
    void Pressed(ROPE_PULLER_COLOR clr, Callback) { Did("press " + ColorName(clr)); }
    void Released(ROPE_PULLER_COLOR clr) { Did("release " + ColorName(clr)); }
    void Cut() { Did("cut"); }
    void Reel() { Did("reel"); }
    void Did(const std::string& action);
    void Show(int32_t index);
    SceneObject* Highlight(int32_t index) const;
    static std::string ColorName(ROPE_PULLER_COLOR clr);

    Callback onStarted_;
    Vec3 highlightScale_{1, 1, 1};
    float elapsed_ = 0.0f;
};
