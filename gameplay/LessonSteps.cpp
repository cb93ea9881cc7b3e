/*
 * Runs a small state machine whose state is step, an index into parallel lists of texts,
 * highlights and actions. OnCreate subscribes to the start event and the button channels; the
 * button handlers turn their event into a string for Did, which compares it with the current
 * step's action and calls Show on a match. Show changes the step, the prompt and the saved button
 * scale together, and OnUpdate animates from that scale.
 */
#include "gameplay/LessonSteps.h"

#include <cmath>

#include "common/EventManager.h"
#include "gameplay/InGameUI.h"
#include "platform/core/Trig.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

using VORLA_COMMON::EventManager;

REGISTER_COMPONENT(LessonSteps)

void LessonSteps::Reflect(TypeBuilder<LessonSteps>& type) {
    type.Doc("Teaches a level's controls one at a time: from the start tap, shows texts[i] in prompt and pulses "
             "highlights[i] until actions[i] happens (\"press Red\", \"release Green\", \"cut\", \"reel\"), then the "
             "next step; hideAtStart widgets are switched off at the start.");
    type.Field("prompt", &LessonSteps::prompt, "the label that shows the step's text");
    type.Field("texts", &LessonSteps::texts, "the prompt of each step");
    type.Field("highlights", &LessonSteps::highlights, "the button each step pulses");
    type.Field("actions", &LessonSteps::actions, "what moves each step on");
    type.Field("hideAtStart", &LessonSteps::hideAtStart, "widgets switched off when the level starts");
    type.Field("pulse", &LessonSteps::pulse, "how much the highlighted button swells (0.12: 12 %)");
    type.Field("step", &LessonSteps::step, "the step shown (-1 before the start, the count of steps when done)");
    // Did compares strings exactly, so a misspelt action would never match and the lesson would
    // stay on that step. The highlights list isn't checked for length, because Highlight copes
    // with a short one.
    type.Validate([](const LessonSteps& l, const ReadContext& ctx) {
        if (l.actions.size() != l.texts.size()) ctx.Child("actions").Fail("one action per text", l.actions.size());
        for (size_t i = 0; i < l.actions.size(); ++i) {
            const std::string& a = l.actions[i];
            bool known = a == "cut" || a == "reel" || a == "press Red" || a == "press Green" || a == "press Blue" ||
                         a == "release Red" || a == "release Green" || a == "release Blue";
            if (!known) ctx.Child("actions").Child(i).Fail("press/release Red|Green|Blue, cut or reel", a);
        }
    });
}

void LessonSteps::OnCreate() {
    onStarted_ = Callback::Bind<&LessonSteps::Started>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted_);
    subscriptions_.Add(InGameUI::OnClickedRopeBtn, InGameUI::ClickedRopeBtn::Bind<&LessonSteps::Pressed>(this));
    subscriptions_.Add(InGameUI::OnUnClickedRopeBtn, InGameUI::UnClickedRopeBtn::Bind<&LessonSteps::Released>(this));
    subscriptions_.Add(InGameUI::OnCutActiveRopes, InGameUI::CutActiveRopes::Bind<&LessonSteps::Cut>(this));
    subscriptions_.Add(InGameUI::OnRetractRopes, InGameUI::RetractRopes::Bind<&LessonSteps::Reel>(this));
}

void LessonSteps::OnStart() {
    if (TextLabel* label = prompt.Get()) label->text.clear();
}

std::string LessonSteps::ColorName(ROPE_PULLER_COLOR clr) {
    switch (clr) {
        case GREEN: return "Green";
        case BLUE: return "Blue";
        default: return "Red";
    }
}

// Returns null outside the list, so -1 before the start, the index after the last step and a short
// list all mean that no button pulses.
SceneObject* LessonSteps::Highlight(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= highlights.size()) return nullptr;
    return highlights[static_cast<size_t>(index)].Get();
}

void LessonSteps::Started() {
    for (const Ref<SceneObject>& widget : hideAtStart) {
        if (SceneObject* w = widget.Get()) w->SetActive(false);
    }
    // Starts only from -1, so a second start event doesn't rewind a lesson under way.
    if (step < 0) Show(0);
}

void LessonSteps::Did(const std::string& action) {
    if (step < 0 || static_cast<size_t>(step) >= actions.size()) return;
    // Other actions are ignored, not counted as mistakes. With "press Red" then "release Red", the
    // press shows step 1 and the release step 2, which equals actions.size() and ends the lesson.
    if (actions[static_cast<size_t>(step)] == action) Show(step + 1);
}

void LessonSteps::Show(int32_t index) {
    // Must come before highlightScale_ is overwritten below. Otherwise the old button would stay
    // swollen, and a button used by two steps in a row would have its swollen size saved as its
    // normal one.
    if (SceneObject* old = Highlight(step)) old->GetTransform().SetLocalScale(highlightScale_);
    step = index;
    elapsed_ = 0.0f;
    if (SceneObject* next = Highlight(step)) highlightScale_ = next->GetTransform().LocalScale();
    bool inRange = step >= 0 && static_cast<size_t>(step) < texts.size();
    if (TextLabel* label = prompt.Get()) label->text = inRange ? texts[static_cast<size_t>(step)] : std::string();
}

void LessonSteps::OnUpdate() {
    SceneObject* button = Highlight(step);
    if (!button) return;
    // Unscaled time keeps the pulse at its own pace while slow motion lowers the time scale.
    elapsed_ += Time().unscaledDeltaTime;
    // Maps the sine from -1..1 to 0..1, so the button only grows: with pulse 0.12 the factor runs
    // between 1.0 and 1.12.
    float swell = 1.0f + pulse * 0.5f * (1.0f + Trig::Sin(elapsed_ * 6.0f));
    // Multiplies the saved scale, not the current one, so the factors don't compound from frame to
    // frame.
    button->GetTransform().SetLocalScale(highlightScale_ * swell);
}
